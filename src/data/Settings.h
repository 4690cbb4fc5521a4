#pragma once

#include <QString>

#include <optional>

class IniFile;

// The values the program reads from Phones.ini: where the database is, who
// logs in and how, and the paths and options the windows use.
class Settings
{
public:
    // The texts used as values when the file lacks a key: the connection then
    // fails with them in plain view.
    static QString wrongSetting();    // "Неправильно ..."
    static QString wrongSettingAlt(); // "Не правильно ..."
    // Whether a stored value is one of those texts, which stand in for a
    // missing value and are never one.
    static bool isPlaceholder(const QString& value);
    // The database file the embedded engine opens with the settings file,
    // read without asking anything; empty when a server serves the database.
    static QString embeddedDatabase();

    // The settings file: beside the program in a portable copy, in the user's
    // folder otherwise.
    QString file() const;

    // Reads the file into the values below; missing keys leave the defaults.
    void load();
    // The password the services log in with: the file's, else the saved one.
    QString servicePassword() const;

    QString exePath;
    // [DataBase]: the server ("host:", empty for this computer), the database
    // file, the user, the password (only without the login prompt).
    QString server;
    QString path;
    QString user;
    QString password;
    bool loginPrompt = true;
    // [Path]
    QString icqPath;
    QString onTaskSound;
    // [Options]: the grids refresh by themselves on a change notice.
    bool refreshOnNotice = false;

private:
    // The password the credential store holds for the settings file; a
    // "pass" line of the file is moved into the store and removed from the
    // file, or, when the store is out of reach, left there with the file
    // readable by its owner only.
    std::optional<QString> takePasswordFromFile(IniFile& ini) const;
};
