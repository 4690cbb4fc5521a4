#pragma once

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QVector>

#include <memory>

class FormStorage;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCalculatorDialog;
class TDM;
class TDBGridEh;
class TLetterBar;
class FilterStrip;
enum class Language;

namespace dac {
class Dataset;
}

// The main window: command bar, menus, letter bar, group tree, the pages of
// contact grids and the status bar. Closing it ends the program.
//
// Every widget and command keeps the name that the language files, Grid.ini
// and the placement store know it by as its objectName ("acAdd", "N26",
// "DBGridEh1"...).
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(TDM& dm, QWidget* parent = nullptr);
    ~TFormMain() override;

    // Applies a language to the grid titles, the navigators, the built-in
    // groups and every window; false when renaming the built-in groups failed.
    bool applyLanguage(Language language);

    // The contact grid that has the focus, or none.
    TDBGridEh* focusedGrid() const;
    // The grid the output commands work on, its rows, and the filter of the
    // group last chosen in the tree.
    TDBGridEh* currentGrid() const { return currentGrid_; }
    dac::Dataset* currentDataset() const { return currentDataset_; }
    QString groupFilter() const { return groupFilter_; }

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    TDM& dm_;

    using Handler = void (TFormMain::*)();
    // A row of the command table: an action, a menu or a menu item.
    struct Command;
    static const QVector<Command>& commandTable();

    // Building the window.
    void createCommands();
    // Gives a command, menu or item made from `row` its keys and handler.
    void attach(QObject* made, const Command& row);
    QAction* command(const char* name) const;
    void createCommandBar();
    void createTreePanel();
    void createPages();
    void createStatusBar();
    void createTimers();
    // Shortcuts, Alt letters, tab order, names of picture-only buttons.
    void createKeyboard();
    void createGridKeys();
    void nameTreeButtons();
    void chainTabOrder();

    // Lifecycle.
    void prepare();
    void firstShow();
    void restorePlacement();
    // Widens the group tree, unless collapsed, to show its names whole, up to
    // a third of the window.
    void fitTreeToNames();
    void closeDatabase();
    void showTime();
    void showCalculator();
    // F1 runs help; Space shows every contact and presses "ВСЁ".
    void previewKey(int key);
    void closeWindow();
    void showHelp();
    void showOptions();
    void showTools();
    void showAbout();
    void showStickyMarks();
    void showScheduler();
    void addTask();
    void editTask();
    void showTaskMessage();
    void showJobPosts();
    void showBusinessLines();
    void showOrgForms();

    // Record commands and the letter search.
    void addContact();
    // Opens the card for the current contact.
    void editContact();
    void deleteContact();
    void deleteContactUnasked();
    void showAllContacts();
    void showSearch();
    void searchByLetter();
    // Dials the phone under the grid's cursor, or offers the contact's numbers.
    void dial();
    void importCsv();
    void findDuplicates();

    // The standard edit commands on the focused text box.
    void copyText();
    void pasteText();
    void cutText();
    void selectAllText();
    void deleteText();
    void undoText();
    // Enables the edit commands the focused text box can carry out.
    void updateTextCommands();

    // The change journal: the timer's check and the two update buttons.
    void checkJournal();
    void rereadContacts();
    void reconnect();
    // A notice of committed changes: another copy's change enables "Update",
    // or, with the option on, refreshes the lists in place.
    void changeNoticed(int foreignChanges);
    // Reads the contacts, groups, tasks and reference books again, keeping
    // the current rows, the sort, the filter, the scroll positions and the
    // group chosen in the tree. Refuses (false) while a record is being
    // edited or a dialog is open.
    bool refreshInPlace();

    // Group tree.
    void hideGroups();
    void showGroups();
    void rebuildTree();
    void loadLevel(QTreeWidgetItem* node);
    void groupExpanding(QTreeWidgetItem* node);
    void groupTreePressed(const QPoint& point);
    void treeSelectionSettled();
    void chooseGroup(QTreeWidgetItem* node);
    void groupEdited(QTreeWidgetItem* node, const QString& label);
    void expandAllGroups();
    void addGroup();
    void deleteGroup();
    void renameGroup();
    // The node at the last press point.
    QTreeWidgetItem* nodeAtClickPoint() const;

    // Grids.
    QVector<TDBGridEh*> grids() const { return grids_; }
    void sortBy(const QString& fieldName);
    void hideCurrentColumn();
    void showAllColumns();
    // The grid of the page shown becomes the current grid.
    void followActivePage();
    void saveGridLayouts();
    void restoreGridLayouts();

    // Output: the printed list, the address labels and the exports.
    void printList();
    void printLabels();
    void exportToExcel();
    void exportToHtml();
    void showExport();
    // The vCard commands: export of the selected contacts, the current group
    // or all contacts (VCardExchange::Selection::Scope), and import of a file.
    void exportSelectedVCards();
    void exportGroupVCards();
    void exportAllVCards();
    void exportVCards(int scope);
    void importVCards();

    // Language: the menu's choice, which is also stored, the stored choice
    // at start, and the steps of applying one.
    void chooseEnglish();
    void chooseRussian();
    void chooseGerman();
    void chooseLanguage(Language language);
    void applyStoredLanguage();
    void translateGridTitles(const QString& code);
    void translateNavigators();
    bool translateBuiltinGroups();

    // Commands and menus, by their stored names.
    QHash<QString, QObject*> commands_;
    QMenuBar* mainMenu = nullptr;
    QMenu* gridMenu = nullptr;
    QMenu* groupMenu = nullptr;

    // Command bar.
    QWidget* commandPane = nullptr;
    QWidget* commandBar = nullptr;
    QVector<QToolButton*> commandButtons;

    // Letter bar, tree panel, pages, status bar.
    TLetterBar* letterBar = nullptr;
    FilterStrip* filterStrip = nullptr;
    QSplitter* splitter = nullptr;
    QWidget* groupPanel = nullptr;
    QTreeWidget* groupTree = nullptr;
    QToolBar* groupToolBar = nullptr;
    QVector<QToolButton*> groupButtons;
    QToolButton* showGroupsButton = nullptr;
    QToolButton* hideGroupsButton = nullptr;
    QTabWidget* pages = nullptr;
    QVector<TDBGridEh*> grids_;
    QStatusBar* statusLine = nullptr;
    QLabel* timeLabel = nullptr;
    QLabel* dateLabel = nullptr;
    QTimer* clockTimer = nullptr;
    QTimer* journalTimer = nullptr;
    QTimer* treeChangeDelay = nullptr;
    TCalculatorDialog* calculator = nullptr;
    std::unique_ptr<FormStorage> placement;

    // State.
    TDBGridEh* currentGrid_ = nullptr;
    dac::Dataset* currentDataset_ = nullptr;
    int savedTreeWidth_ = 120;
    QPoint treeClickPoint_;
    QString groupFilter_;
    const QEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
    bool shownOnce_ = false;
    bool closing_ = false;
    bool settingNodeText_ = false;
    bool journalFailureReported_ = false;
};

extern TFormMain* FormMain;
