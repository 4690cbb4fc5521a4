#pragma once

#include "contact/Contact.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

class ContactStore;
class QWidget;

// Stores contacts read from a file. Before anything is stored every value is
// checked against the database: a character an older Windows-1251 database
// cannot hold or a text longer than its column is reported per contact, and then
// nothing is stored (a value is never cut short). The contacts are stored in
// one transaction, all or none, with a progress window that can cancel; one
// journal row then tells the other copies. A picture link given by a file is
// never stored, and a picture carried in it is stored only when it is a real
// picture of at most 20 MB, made smaller when it is large.
class ContactImport
{
public:
    // Something a contact holds that the database cannot.
    struct Problem
    {
        enum class Kind
        {
            Character, // `detail` holds the character the code page lacks
            TooLong,   // `detail` holds the column's length
            Unknown    // a column the contact table does not have
        };
        int index = 0;  // the record's position in the list given
        QString origin; // the record's origin
        QString column; // the column, or "GROUP_NAME" for the group
        Kind kind = Kind::Character;
        QString detail;
    };

    enum class Outcome
    {
        Stored,    // every record (that the duplicate check kept) is stored
        Nothing,   // there was nothing to store
        Refused,   // some values cannot be held: nothing stored
        Cancelled, // the user cancelled: nothing stored
        Failed     // the database refused: nothing stored, the error was shown
    };

    ContactImport(ContactStore& store, QWidget* parent);

    // Runs after the values are checked and before anything is stored: it may
    // drop records, merge them into others or into stored contacts, or keep
    // them. False cancels the import. Unset, every record is stored.
    std::function<bool(std::vector<Contact>& records, QWidget* parent)> duplicateCheck;

    // Called with the count of records stored so far; false cancels. Unset,
    // the progress window of long work is shown.
    std::function<bool(int done)> progress;

    // The group the records without a group name go to (group 1 is "all
    // contacts" at the top of the tree).
    int defaultGroup = 1;
    // Where pictures carried in the records are written; the data folder's
    // "photos" folder unless set.
    QString photoFolder;
    // Whether the outcome is told to the user through the prompt seam.
    bool tellUser = true;

    // The values the database cannot hold, in record order.
    std::vector<Problem> check(const std::vector<Contact>& records);
    // The problems as text for the user (the first few dozen, then a count).
    static QString describe(const std::vector<Problem>& problems);

    // Checks, runs the duplicate check and stores.
    Outcome run(std::vector<Contact> records);

    int storedCount() const { return stored_; }
    const std::vector<Problem>& problems() const { return problems_; }

private:
    struct ColumnInfo
    {
        QString name;
        int length = 0; // 0 for columns that are not text
        bool isDate = false;
    };
    void loadColumns();
    QString pictureFolder() const;
    void store(const std::vector<Contact>& records);
    // Drops the picture links a file gave, and keeps only real pictures of a
    // sensible size, made smaller where they are large; counts both.
    void takePictures(std::vector<Contact>& records);
    // Writes the record's picture to the pictures folder under the contact's
    // key; the path, or nothing when the record carries no picture.
    QString writePicture(const Contact& r, int key) const;

    ContactStore& store_;
    QWidget* parent_;
    std::vector<ColumnInfo> columns_;
    int groupNameLength_ = 0;
    bool unicode_ = false; // the database stores any text, not only Windows-1251
    int photoLinkLength_ = 0;
    int stored_ = 0;
    int picturesReduced_ = 0;
    int picturesLeftOut_ = 0;
    std::vector<Problem> problems_;
};
