#pragma once

#include "platform/CredentialStore.h"
#include "platform/Launcher.h"
#include "platform/Prompt.h"

#include <QMap>
#include <QStringList>

#include <deque>
#include <functional>
#include <optional>
#include <vector>

// A scripted answerer for every modal interaction: it records what the program
// asked and answers from queues set beforehand (or with each default).
class ScriptedPrompts : public Prompt::Handler
{
public:
    ScriptedPrompts() { Prompt::setHandler(this); }
    ~ScriptedPrompts() override { Prompt::setHandler(nullptr); }

    std::vector<Prompt::Message> messages;
    std::vector<Prompt::Login> logins; // as the dialog was shown
    std::deque<int> answers;
    // An empty answer cancels the login.
    std::deque<std::optional<std::pair<QString, QString>>> loginAnswers;
    std::function<int(QObject*)> onExec;
    // Each answer is the text typed and OK; without one the dialog is cancelled.
    std::deque<QString> inputAnswers;
    std::vector<QString> inputPrompts;

    QStringList texts() const;

    int message(const Prompt::Message& m) override;
    bool login(Prompt::Login& login) override;
    bool input(const QString& caption, const QString& prompt, QString& value) override;
    int exec(QObject* window) override { return onExec ? onExec(window) : 0; }
    // Each answer is the file chosen; without one the dialog is cancelled.
    std::deque<QString> fileAnswers;
    std::vector<Prompt::FileRequest> fileRequests; // as each dialog was asked for
    bool file(Prompt::FileRequest& request) override
    {
        fileRequests.push_back(request);
        if (fileAnswers.empty())
            return false;
        request.path = fileAnswers.front();
        fileAnswers.pop_front();
        return true;
    }
};

// Records launches instead of making them.
class RecordingLauncher : public Launcher::Handler
{
public:
    RecordingLauncher() { Launcher::setHandler(this); }
    ~RecordingLauncher() override { Launcher::setHandler(nullptr); }
    std::vector<Launcher::Request> requests;
    bool succeed = true;
    bool launch(const Launcher::Request& r) override
    {
        requests.push_back(r);
        return succeed;
    }
    int count(Launcher::Request::Kind kind) const;
};

// A credential store in memory; `reachable` false makes it fail as a store
// that cannot be reached.
class MemoryCredentialStore : public CredentialStore::Store
{
public:
    MemoryCredentialStore() { CredentialStore::setStore(this); }
    ~MemoryCredentialStore() override { CredentialStore::setStore(nullptr); }
    QMap<QString, QString> entries;
    bool reachable = true;
    std::optional<QString> read(const QString& entry) override;
    bool write(const QString& entry, const QString& password) override;
};
