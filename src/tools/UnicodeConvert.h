#pragma once

#include <QString>

class Maintenance;
class QWidget;

// The conversion of an older Windows-1251 database to Unicode as the user
// meets it: asked for on the Tools window's "Unicode" page, and offered once
// for each such database at the start.

// Converts the program's own database with a progress window that can
// cancel, and tells the user how it went. True when the database was converted.
bool ConvertToUnicode(QWidget* parent, Maintenance& maintenance);

// Whether the program's database stores Unicode text, as one line for the user.
QString UnicodeStateText(Maintenance& maintenance);

// At the start: when the database stores only Windows-1251 text and the
// conversion was never offered for it, offers it once; the settings file
// `settingsFile` keeps that it was offered.
void OfferUnicodeConversion(QWidget* parent, Maintenance& maintenance, const QString& database,
                            const QString& settingsFile);
