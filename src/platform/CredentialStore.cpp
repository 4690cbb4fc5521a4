#include "platform/CredentialStore.h"

#include <QEventLoop>
#include <QFileInfo>
#include <QTimer>

#include <qt6keychain/keychain.h>

namespace {

const QString kService = QStringLiteral("Telvari");
// A store that does not answer within this time counts as out of reach.
constexpr int kTimeoutMs = 5000;

// Runs a keychain job to its end; false when it failed or took too long.
bool runJob(QKeychain::Job& job)
{
    QEventLoop loop;
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job.setAutoDelete(false);
    job.start();
    if (!finished)
        loop.exec();
    return finished && job.error() == QKeychain::NoError;
}

class Keychain : public CredentialStore::Store
{
public:
    std::optional<QString> read(const QString& entry) override
    {
        QKeychain::ReadPasswordJob job(kService);
        job.setKey(entry);
        if (!runJob(job))
            return std::nullopt;
        return job.textData();
    }

    bool write(const QString& entry, const QString& password) override
    {
        QKeychain::WritePasswordJob job(kService);
        job.setKey(entry);
        job.setTextData(password);
        return runJob(job);
    }
};

CredentialStore::Store*& current()
{
    static CredentialStore::Store* s = nullptr;
    return s;
}

} // namespace

namespace CredentialStore {

void setStore(Store* s)
{
    current() = s;
}

Store& store()
{
    static Keychain keychain;
    return current() ? *current() : keychain;
}

QString entryFor(const QString& settingsFile)
{
    return QStringLiteral("database password: ") + QFileInfo(settingsFile).absoluteFilePath();
}

} // namespace CredentialStore
