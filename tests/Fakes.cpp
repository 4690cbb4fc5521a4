/*
 * Lets tests run without dialogs, launches or a real password store. Prompts are recorded first
 * and then answered from the front of a queue, so answers are used in the order they were queued;
 * launches are recorded and can be counted by kind, and passwords live in a map.
 */
#include "Fakes.h"

QStringList ScriptedPrompts::texts() const
{
    QStringList out;
    for (const Prompt::Message& m : messages)
        out << m.text;
    return out;
}

int ScriptedPrompts::message(const Prompt::Message& m)
{
    messages.push_back(m);
    // A queued answer is returned as it is, without checking that the message offers that button.
    if (answers.empty())
        return m.defaultButton;
    const int a = answers.front();
    answers.pop_front();
    return a;
}

bool ScriptedPrompts::login(Prompt::Login& login)
{
    logins.push_back(login);
    // An empty queue and a queued empty answer both cancel, but the queued one is used up, so the
    // next login gets the next answer.
    if (loginAnswers.empty() || !loginAnswers.front()) {
        if (!loginAnswers.empty())
            loginAnswers.pop_front();
        return false;
    }
    login.user = loginAnswers.front()->first;
    login.password = loginAnswers.front()->second;
    loginAnswers.pop_front();
    return true;
}

bool ScriptedPrompts::input(const QString& caption, const QString& prompt, QString& value)
{
    inputPrompts.push_back(caption + QLatin1Char('|') + prompt);
    if (inputAnswers.empty())
        return false;
    value = inputAnswers.front();
    inputAnswers.pop_front();
    return true;
}

int RecordingLauncher::count(Launcher::Request::Kind kind) const
{
    int n = 0;
    for (const auto& r : requests)
        n += r.kind == kind ? 1 : 0;
    return n;
}

std::optional<QString> MemoryCredentialStore::read(const QString& entry)
{
    // A missing entry and an unreachable store look the same to the caller, while a stored empty
    // password still comes back as a value.
    if (!reachable || !entries.contains(entry))
        return std::nullopt;
    return entries.value(entry);
}

bool MemoryCredentialStore::write(const QString& entry, const QString& password)
{
    if (!reachable)
        return false;
    entries[entry] = password;
    return true;
}
