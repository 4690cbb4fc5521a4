#pragma once

#include "contact/Contact.h"
#include "formats/Duplicates.h"

#include <QDialog>

#include <functional>
#include <vector>

class QLabel;
class QListWidget;
class QPushButton;
class QTableWidget;
class QWidget;
class TDM;

// The window "Дубликаты": likely duplicates, a pair at a time, side by side;
// the user merges the later contact into the earlier one, skips the later
// one (on import: it is not stored) or keeps both. The window translates
// itself into the chosen language.
class TFormDuplicates : public QDialog
{
    Q_OBJECT
public:
    enum class Decision
    {
        Undecided,
        Merge,
        Skip,
        KeepBoth
    };

    // `fieldTitle` names the fields in the comparison.
    explicit TFormDuplicates(Duplicates::Labeller fieldTitle, QWidget* parent = nullptr);

    // The values of contact `index` of the pairs: `brief` needs only the
    // names (for the list), `loader` gives every field.
    using Loader = std::function<Contact(int index)>;
    // Sets the pairs; `importing` offers skipping and cancelling.
    void setPairs(std::vector<Duplicates::Pair> pairs, Loader brief, Loader loader, bool importing);
    // Run when a merge is chosen (on demand: merges the stored contacts);
    // false leaves the pair undecided.
    std::function<bool(const Duplicates::Pair&)> onMerge;

    const std::vector<Duplicates::Pair>& pairs() const { return pairs_; }
    const std::vector<Decision>& decisions() const { return decisions_; }
    // Decides the chosen pair and moves on to the next undecided one.
    void decide(Decision decision);
    void choosePair(int row);

private:
    void showPair(int row);
    void updateLine(int row);

    Duplicates::Labeller fieldTitle_;
    std::vector<Duplicates::Pair> pairs_;
    std::vector<Decision> decisions_;
    Loader brief_;
    Loader loader_;

    // The pairs: a line each, with both names and the decision taken.
    QLabel* pairsLabel;
    QListWidget* pairList;
    // The chosen pair side by side: a row per field either contact holds.
    QTableWidget* compareGrid;
    // Commands on the chosen pair, and closing.
    QPushButton* mergeButton;
    QPushButton* skipButton;
    QPushButton* keepBothButton;
    QPushButton* okButton;
    QPushButton* cancelButton;
};

namespace DuplicateReview {

// The import's duplicate check: the new records against the stored
// contacts and against each other; the user's merges change the records
// (a merge into a stored contact becomes a record that replaces it). False
// when the user cancels the import.
bool importCheck(TDM& dm, std::vector<Contact>& records, QWidget* parent);
// The same check on `dm`, as the import takes it (ContactImport::duplicateCheck).
std::function<bool(std::vector<Contact>&, QWidget*)> importCheckOn(TDM& dm);

// The menu command: every stored contact checked, merges stored at once.
// True when contacts were merged.
bool findStored(TDM& dm, QWidget* parent);

} // namespace DuplicateReview
