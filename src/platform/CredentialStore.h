#pragma once

#include <QString>

#include <optional>

// The user's protected credential store (the desktop's Secret Service, through
// QtKeychain). Tests install a store of their own.
namespace CredentialStore {

class Store
{
public:
    virtual ~Store() = default;
    // The saved password, or nothing when none is saved or the store is out of reach.
    virtual std::optional<QString> read(const QString& entry) = 0;
    // False when the store cannot be reached or refuses.
    virtual bool write(const QString& entry, const QString& password) = 0;
};

// Installs a store (not owned); nullptr restores the desktop's.
void setStore(Store* store);
Store& store();

// The entry under which the password for a settings file is kept.
QString entryFor(const QString& settingsFile);

} // namespace CredentialStore
