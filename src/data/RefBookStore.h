#pragma once

#include "dataaccess/DataSource.h"
#include "dataaccess/Field.h"
#include "dataaccess/StoredProc.h"
#include "dataaccess/Table.h"

#include <vector>

namespace dac {
class Transaction;
}

// The three reference books the card's choices come from: lines of business
// (BusinessLine), organisations' legal forms (OrgRightForm) and job posts
// (JobPost).
class RefBookStore
{
public:
    // One reference book: its table, the procedure a new entry takes its key
    // from, and the data source the windows show it through.
    class Book
    {
    public:
        struct Names
        {
            const char* table;     // the dataset's name
            const char* tableName; // the database's
            const char* keyField;
            const char* keyProc;
            const char* source;
        };
        Book(const Names& names, dac::Transaction& main, std::vector<dac::FieldDef> fields);
        Book(const Book&) = delete;
        Book& operator=(const Book&) = delete;

        dac::Table table;
        dac::StoredProc keyProc;
        dac::DataSource source;

        // A new entry takes its key from the key procedure.
        void newRecord(dac::Dataset& ds);

    private:
        const char* keyField_;
    };

    explicit RefBookStore(dac::Transaction& main);

    Book businessLines; // TabBusinessLine, IBSPBusinessLine, DSBusinessLine
    Book orgRightForms; // TabOrgRightForm, IBSPOrgRightForm, DSOrgRightForm
    Book jobPosts;      // TabJobPost, IBSPJobPost, DSJobPost
};
