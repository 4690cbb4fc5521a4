#pragma once

#include <QString>

#include <cstdint>
#include <functional>
#include <stdexcept>
#include <vector>

namespace dac {

// An error of the database or of the data-access layer, with the text the user
// is shown. Database errors also carry the server's error codes.
class DbError : public std::runtime_error
{
public:
    explicit DbError(const QString& text, std::vector<std::intptr_t> codes = {});

    QString text() const { return text_; }
    const std::vector<std::intptr_t>& codes() const { return codes_; }
    bool hasCode(std::intptr_t code) const;

    // Another transaction changed or deleted the row and has not committed yet.
    bool isUpdateConflict() const;
    // The connection to the database is gone: the server went away or shut
    // the attachment down.
    bool isConnectionLost() const;

private:
    QString text_;
    std::vector<std::intptr_t> codes_;
};

// The refusal of a character that the database cannot store (an older
// database holds Windows-1251 text only); `field` names where it was given.
DbError characterRefused(const QString& field, const QString& character);
// Sets the text of that refusal, which the program gives in the user's language.
using CharacterRefusalText = std::function<QString(const QString& field, const QString& character)>;
void setCharacterRefusalText(CharacterRefusalText text);

} // namespace dac
