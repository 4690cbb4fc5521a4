#pragma once

#include "contact/Contact.h"

#include <QString>

// The places of the contact table's columns in a vCard, shared by the writer
// and the reader.
namespace VCardFields {

// A telephone, e-mail, web or messenger column and the vCard types it is
// written with (lower case, without "voice"/"internet", which the writer adds
// where the version wants them).
struct Typed
{
    MainCol::Id column;
    const char* property; // TEL, EMAIL, URL, X-ICQ
    const char* types;    // comma-separated
};

inline constexpr Typed kTyped[] = {
    {MainCol::JOB_TEL1, "TEL", "work"},    {MainCol::JOB_TEL2, "TEL", "work"},
    {MainCol::JOB_TEL3, "TEL", "work"},    {MainCol::JOB_TEL4, "TEL", "work"},
    {MainCol::JOB_FAX, "TEL", "work,fax"}, {MainCol::HOME_TEL1, "TEL", "home"},
    {MainCol::HOME_TEL2, "TEL", "home"},   {MainCol::HOME_FAX, "TEL", "home,fax"},
    {MainCol::CELLULAR, "TEL", "cell"},    {MainCol::PAGER, "TEL", "pager"},
    {MainCol::JOB_EMAIL, "EMAIL", "work"}, {MainCol::HOME_EMAIL, "EMAIL", "home"},
    {MainCol::JOB_WWW, "URL", "work"},     {MainCol::HOME_WWW, "URL", "home"},
    {MainCol::JOB_ICQ, "X-ICQ", "work"},   {MainCol::HOME_ICQ, "X-ICQ", "home"},
};

// The three addresses: street, city, region, postal code; the country is
// one column for all three.
struct Address
{
    const char* key; // the X-TELVARI-FIELD value
    const char* types;
    Place place;
};

inline constexpr Address kAddresses[] = {
    {"JOB", "work", Place::Work},
    {"HOME", "home", Place::Home},
    {"OTHER", "", Place::Other},
};

// Columns with a plain vCard property of their own.
struct Plain
{
    MainCol::Id column;
    const char* property;
};

inline constexpr Plain kPlain[] = {
    {MainCol::NICKNAME, "NICKNAME"},
    {MainCol::JOB_POST, "TITLE"},
    {MainCol::OCCUPATION, "ROLE"},
    {MainCol::NOTES, "NOTE"},
};

// The prefix of the properties that carry the other columns.
inline const QString kOwnPrefix = QStringLiteral("X-TELVARI-");
inline const QString kFieldParam = QStringLiteral("X-TELVARI-FIELD");
// A vCard knows one line break; a value whose lines end with CR LF says so
// with this parameter ("X-TELVARI-EOL=CRLF") and gets them back.
inline const QString kEolParam = QStringLiteral("X-TELVARI-EOL");

} // namespace VCardFields
