#pragma once

#include "data/DMUnit.h"
#include "data/Schema.h"

#include <QString>
#include <QTemporaryDir>

#include <memory>

// A fresh database created from the schema in a temporary folder, opened by
// the embedded engine or, with `onServer`, through the Firebird server named by
// TELVARI_TEST_SERVER; a Unicode one unless `charset` asks for the older kind.
class TestDb
{
public:
    explicit TestDb(bool onServer = false, Schema::Charset charset = Schema::Charset::Unicode);
    // The same through the server `server` ("host" or "host/port"), reached as
    // `user` with `password`.
    TestDb(const QString& server, const QString& user, const QString& password,
           Schema::Charset charset = Schema::Charset::Unicode);

    // True when the tests may reach a server (TELVARI_TEST_SERVER is set).
    static bool serverAvailable();

    bool valid() const { return valid_; }
    const QString& name() const { return name_; }
    const QString& filePath() const { return filePath_; }
    QString folder() const { return dir_.path(); }

    // A data module connected to this database with every table open: one copy
    // of the program.
    std::unique_ptr<TDM> openCopy() const;
    // Points a data module's connection at this database without connecting.
    void configure(TDM& dm) const;

    // Runs one statement in the data module's main transaction.
    static void execIn(TDM& dm, const QString& statement);

    // Runs statements in their own connection and commits them.
    void exec(const QStringList& statements) const;

private:
    QTemporaryDir dir_;
    QString filePath_;
    QString name_;
    QString user_;
    QString password_;
    bool valid_ = false;
};
