#pragma once

#include "contact/Contact.h"
#include "formats/VCardWriter.h"

#include <QSet>

#include <functional>
#include <vector>

class ContactStore;
class QIODevice;
class QWidget;
class TDM;

// The vCard commands of the main window: export of the chosen contacts and
// import of a file, and the work under them.
namespace VCardExchange {

// Which contacts an export writes.
struct Selection
{
    enum class Scope
    {
        Selected, // the contacts whose keys are in `keys`
        Group,    // the contacts of group `group`
        All
    };
    Scope scope = Scope::All;
    int group = 1;
    QSet<int> keys;
};

// Writes the chosen contacts to `out`, reading them one at a time; returns
// the number written, or -1 when `progress` cancels.
int write(ContactStore& store, const Selection& selection, QIODevice* out,
          VCardWriter::Version version, const std::function<bool(int)>& progress = {});

// Reads every card of `in`; false when `progress` cancels.
bool read(QIODevice* in, std::vector<Contact>& records,
          const std::function<bool(int)>& progress = {});

// The export command: asks for the file and its vCard version, writes through
// a file that replaces the old one only when complete, and tells the outcome.
void exportContacts(TDM& dm, const Selection& selection, QWidget* parent);

// The import command: asks for the file, reads it, shows what will be created
// and stores it. True when contacts were stored.
bool importContacts(TDM& dm, QWidget* parent);

} // namespace VCardExchange
