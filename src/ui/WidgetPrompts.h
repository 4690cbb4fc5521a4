#pragma once

#include "platform/Prompt.h"

// The real modal interactions: message boxes, the login dialog, input boxes
// and modal windows on screen.
class WidgetPrompts : public Prompt::Handler
{
public:
    int message(const Prompt::Message& m) override;
    bool login(Prompt::Login& login) override;
    bool input(const QString& caption, const QString& prompt, QString& value) override;
    int exec(QObject* window) override;
    bool file(Prompt::FileRequest& request) override;
};
