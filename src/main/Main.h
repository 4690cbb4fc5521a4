#pragma once

#include <QMainWindow>
#include <QPoint>
#include <QVector>

#include <memory>

class FormStorage;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QScrollArea;
class QSplitter;
class QStatusBar;
class QTabWidget;
class QTimer;
class QToolBar;
class QToolButton;
class QTreeWidget;
class QTreeWidgetItem;
class TCalculatorDialog;
class TDBGridEh;
class TLetterBar;
enum class Language;

namespace dac {
class Dataset;
}

// The main window: command bar, menus, letter bar, group tree, the pages of
// contact grids and the status bar. Closing it ends the program.
class TFormMain : public QMainWindow
{
    Q_OBJECT
public:
    explicit TFormMain(QWidget* parent = nullptr);
    ~TFormMain() override;

    // Command bar.
    QWidget* PaneTop;
    QWidget* PanelBar;
    QScrollArea* PageScroller2;
    QWidget* SpeedBar1;
    QToolButton *SpeedItem6, *SpeedItem7, *SpeedItem8, *SpeedItem10, *SpeedItem20, *SpeedItem17,
        *SpeedItem18, *SpeedItem19, *SpeedItem16, *SpeedItem13, *SpeedItem12, *SpeedItem14;

    // Actions.
    QAction *acAdd, *acEdit, *acDelete, *acDel, *acSearch, *acShowAll, *acFastSearch, *acPrint,
        *acRing, *acToExcel, *acToHTML, *acExport, *acOptionsShow, *acAbout, *acHelp, *acClose,
        *acTools, *acStickyMarks, *acScheduler, *acSchedulerAdd, *acSchedulerEdit, *acMessage,
        *acJobPostShow, *acBusinessLineShow, *acRefBookOrgFormShow, *acSetLanguageEng,
        *acSetLanguageRu, *acSetLanguageGerman, *acHideCurColumn, *acShowAllColumns;
    QAction *EditCopy1, *EditPaste1, *EditCut1, *EditSelectAll1, *EditDelete1, *EditUndo1;
    QAction *acTreeFullExpand, *acTreeViewNewNode, *acTreeViewDelNode, *acTreeViewEditNodeCaption;
    // Contacts from a comma-separated file, and the search for duplicates.
    QAction *acCsvImport, *acDuplicates;

    // Menus.
    QMenuBar* MainMenu;
    QMenu *mmEdit, *mmScheduler, *N25, *N13, *mmData, *N19;
    QAction *N1, *N2, *N3, *N4, *N5, *N6, *mmAdd, *mmChange, *mmDel, *N7, *N8;
    QAction *acScheduler1, *N11, *N12, *N9, *N26, *N14, *N15, *acRefBookShow1, *mmExport;
    QAction *N20, *N21, *N23, *mmFind, *N18, *N22, *mmAuthor, *mmClose;
    // The vCard items of the Data menu: export (of the selected contacts, the
    // current group or all contacts) and import.
    QMenu* mmVCardExport;
    QAction *mmVCardSelected, *mmVCardGroup, *mmVCardAll, *mmVCardImport;
    QAction *mmCsvImport, *mmDuplicates;
    QMenu* RxPopupMenu;
    QAction *N17, *acHideCurColumn1, *N16, *Deleterecord1;

    // Letter bar, tree panel, pages, status bar.
    TLetterBar* dfsToolBar3;
    QWidget* PanelLeft;
    QTreeWidget* TreeViewMain;
    QWidget* PanelLeftBottom;
    QToolBar* TreeMainToolBar;
    QToolButton *ToolButton1, *ToolButton2, *ToolButton3, *ToolButton4;
    QWidget* PanelLeftTopRight;
    QToolButton* ImageArrowToRight;
    QToolButton* ImageArrowToLeft;
    QMenu* RxPopupMenuTreeView;
    QAction *Showallgroups1, *acTreeViewNewNode1, *acTreeViewDelNode1, *acTreeViewEditNodeCaption1;
    QSplitter* Splitter1;
    QTabWidget* PageControl1;
    QWidget *TabSheet1, *TabSheet2, *TabSheet3, *TabSheet4, *TabSheet5, *TabSheet6;
    TDBGridEh *DBGridEh1, *DBGridEh2, *DBGridEh3, *DBGridEh4, *DBGridEh5, *DBGridEh6;
    QStatusBar* StatusBar1;
    QLabel* StatusPanels[4];
    QTimer* Timer2;
    QTimer* DataUpdateTimer;
    TCalculatorDialog* RxCalculator1;
    std::unique_ptr<FormStorage> FormStorageMain;

    // State.
    TDBGridEh* CurrentGrid = nullptr;
    dac::Dataset* CurrentDataSet = nullptr;
    int SavedTreeWidth = 120;
    QPoint TreeClickPoint;
    QString GroupFilter;

    // Lifecycle.
    void FormCreate();
    void FormShow();
    void CloseProcedure();
    void Timer2Timer();
    void StatusBar1DblClick();
    // F1 runs help; Space shows every contact and presses "ВСЁ".
    void FormKeyDown(int key);
    void acHelpExecute();
    void acOptionsShowExecute();
    void acToolsExecute();
    void acAboutExecute();
    // Record commands and the letter search.
    void acAddExecute();
    // Opens the card for the current contact.
    void acEditExecute();
    void acDeleteExecute();
    void acDelExecute();
    void acShowAllExecute();
    void acSearchExecute();
    void acFastSearchExecute();

    // The change journal: whether the newest change of all is one of this
    // table newer than this copy's stamp; the timer's check and the buttons.
    bool IsUpdated(const QString& tableName);
    void DataUpdateTimerTimer();
    void tlButtonUpdatesClick();
    void tlButtonUpdateAllClick();
    // A notice of committed changes: another copy's change enables "Update",
    // or, with the option on, refreshes the lists in place.
    void DataChangeNoticed(int foreignChanges);
    // Reads the contacts, groups, tasks and reference books again, keeping
    // the current rows, the sort, the filter, the scroll positions and the
    // group chosen in the tree. Refuses (false) while a record is being
    // edited or a dialog is open.
    bool RefreshInPlace();
    // Dials the phone under the grid's cursor, or offers the contact's numbers.
    void acRingExecute();
    void ImageArrowToLeftClick();
    void ImageArrowToRightClick();

    // Group tree.
    void RebuildTree();
    void ExpandLevel(QTreeWidgetItem* node);
    void TreeViewMainExpanding(QTreeWidgetItem* node);
    void TreeViewMainMouseDown(const QPoint& point);
    void TreeViewMainChange(QTreeWidgetItem* node);
    void TreeViewMainEdited(QTreeWidgetItem* node, const QString& label);
    void acTreeFullExpandExecute();
    void acTreeViewNewNodeExecute();
    void acTreeViewDelNodeExecute();
    void acTreeViewEditNodeCaptionExecute();
    // The node at the last press point.
    QTreeWidgetItem* nodeAtClickPoint() const;

    // Grids.
    QVector<TDBGridEh*> grids() const;
    void SortInGrid(const QString& fieldName);
    void acHideCurColumnExecute();
    void acShowAllColumnsExecute();
    void GetActiveGrid();

    // Output: the printed list, the address labels and the exports.
    void acPrintExecute();
    void N26Click();
    void acToExcelExecute();
    void acToHTMLExecute();
    void acExportExecute();
    // The contact grid that has the focus, or none.
    TDBGridEh* focusedGrid() const;
    void saveGridLayouts();
    void restoreGridLayouts();

    // Language: applies a choice (false when renaming the built-in groups
    // failed), the stored choice at start, and the steps of applying one.
    bool LoadLanguage(Language language);
    void AutoLoadLangSet();
    void TranslateGrid(const QString& code);
    void DBNavigatorLoadLanguage();
    bool TreeViewMainLoadLanguage();
    // A menu command: applies the choice and stores it.
    void setLanguageCommand(Language language);

    // The date text with a date picture, by the system locale.
    static QString DateFormatStr(const QString& picture, const QDate& date);

protected:
    void closeEvent(QCloseEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void createActions();
    void createMenus();
    void createVCardItems();
    // The vCard commands: export of the contacts `scope` names
    // (VCardExchange::Selection::Scope) and import of a file.
    void vCardExportClick(int scope);
    void vCardImportClick();
    void createCommandBar();
    void createTreePanel();
    void createPages();
    void createStatusBar();
    // Shortcuts, Alt letters, tab order, names of picture-only buttons.
    void createKeyboard();
    void treeSelectionSettled();

    QTimer* treeChangeDelay_;
    const QEvent* lastKey_ = nullptr;
    quint64 lastKeyTime_ = 0;
    bool shownOnce_ = false;
    bool closing_ = false;
    bool settingNodeText_ = false;
    bool journalFailureReported_ = false;
};

extern TFormMain* FormMain;
