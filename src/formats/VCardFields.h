#pragma once

#include <QString>

// The places of the contact table's columns in a vCard, shared by the writer
// and the reader.
namespace VCardFields {

// A telephone, e-mail, web or messenger column and the vCard types it is
// written with (lower case, without "voice"/"internet", which the writer adds
// where the version wants them).
struct Typed
{
    const char* column;
    const char* property; // TEL, EMAIL, URL, X-ICQ
    const char* types;    // comma-separated
};

inline constexpr Typed kTyped[] = {
    {"JOB_TEL1", "TEL", "work"},   {"JOB_TEL2", "TEL", "work"},     {"JOB_TEL3", "TEL", "work"},
    {"JOB_TEL4", "TEL", "work"},   {"JOB_FAX", "TEL", "work,fax"},  {"HOME_TEL1", "TEL", "home"},
    {"HOME_TEL2", "TEL", "home"},  {"HOME_FAX", "TEL", "home,fax"}, {"CELLULAR", "TEL", "cell"},
    {"PAGER", "TEL", "pager"},     {"JOB_EMAIL", "EMAIL", "work"},  {"HOME_EMAIL", "EMAIL", "home"},
    {"JOB_WWW", "URL", "work"},    {"HOME_WWW", "URL", "home"},     {"JOB_ICQ", "X-ICQ", "work"},
    {"HOME_ICQ", "X-ICQ", "home"},
};

// The three addresses: street, city, region, postal code; the country is
// one column for all three.
struct Address
{
    const char* key; // the X-TELVARI-FIELD value
    const char* types;
    const char* street;
    const char* city;
    const char* region;
    const char* zip;
};

inline constexpr Address kAddresses[] = {
    {"JOB", "work", "JOB_ADDRESS", "JOB_CITY", "JOB_ST", "JOB_ZIP"},
    {"HOME", "home", "HOME_ADDRESS", "HOME_CITY", "HOME_ST", "HOME_ZIP"},
    {"OTHER", "", "JOB_ADDRESS2", "JOB_CITY2", "JOB_ST2", "JOB_ZIP2"},
};

// Columns with a plain vCard property of their own.
struct Plain
{
    const char* column;
    const char* property;
};

inline constexpr Plain kPlain[] = {
    {"NICKNAME", "NICKNAME"},
    {"JOB_POST", "TITLE"},
    {"OCCUPATION", "ROLE"},
    {"NOTES", "NOTE"},
};

// The prefix of the properties that carry the other columns.
inline const QString kOwnPrefix = QStringLiteral("X-TELVARI-");
inline const QString kFieldParam = QStringLiteral("X-TELVARI-FIELD");
// A vCard knows one line break; a value whose lines end with CR LF says so
// with this parameter ("X-TELVARI-EOL=CRLF") and gets them back.
inline const QString kEolParam = QStringLiteral("X-TELVARI-EOL");

} // namespace VCardFields
