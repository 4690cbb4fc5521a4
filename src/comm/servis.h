#pragma once

#include <QString>

class QWidget;

// Handing a contact's number, address or ICQ entry to the desktop: dialing as
// a "tel:" address, mail as "mailto:", paths and web addresses to their
// registered handler, and the ICQ client. Failures are silent.
namespace servis {

// The ICQ client used when the settings name none.
QString defaultIcqPath();

// Starts the ICQ client the settings name (`icqPath`), or the default one.
void RunICQ(const QString& icqPath);
void RunPath(const QString& path);
void SendMailTo(const QString& address);
void DialNumber(const QString& number);
// Acts on a card box by its communication tag and its current text; an ICQ
// box starts the client at `icqPath`.
void RunCommunication(const QWidget* control, const QString& icqPath);

// The Windows language identifier of the system's language (Russian 1049), or 0.
int GetSystemLangId();
int LangIdOf(int qtLanguage, int qtTerritory);
bool IsRussianSystem();

} // namespace servis
