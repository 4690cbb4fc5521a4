/*
 * Cuts an SQL script into statements and executes them in turn, committing after each one. The
 * whole script is split before the first statement runs, and when one fails, those before it are
 * already committed. Comments are dropped on the way, while quoted text is copied unread, so a
 * terminator inside it does not end a statement.
 */
#include "dataaccess/ScriptRunner.h"

#include "dataaccess/Connection.h"
#include "dataaccess/DbError.h"
#include "dataaccess/Transaction.h"

#include <QRegularExpression>

namespace dac {

QStringList splitScript(const QString& script)
{
    static const QRegularExpression setTerm(QStringLiteral("^\\s*SET\\s+TERM\\s+(\\S+)\\s*$"),
                                            QRegularExpression::CaseInsensitiveOption);
    QStringList out;
    QString term = QStringLiteral(";");
    QString current;
    const int n = script.size();
    int i = 0;
    auto finish = [&]() {
        const QString stmt = current.trimmed();
        current.clear();
        if (stmt.isEmpty())
            return;
        const QRegularExpressionMatch m = setTerm.match(stmt);
        if (m.hasMatch())
            term = m.captured(1);
        else
            out << stmt;
    };
    while (i < n) {
        const QChar c = script.at(i);
        if (c == QLatin1Char('\'') || c == QLatin1Char('"')) {
            // A doubled quote needs no case of its own: 'it''s' is copied as two literals side by
            // side. An unclosed quote runs to the end of the script.
            int j = script.indexOf(c, i + 1);
            j = j < 0 ? n : j + 1;
            current += QStringView(script).mid(i, j - i);
            i = j;
        } else if (script.mid(i, 2) == QLatin1String("--")) {
            int j = script.indexOf(QLatin1Char('\n'), i);
            // Stops at the newline, not after it, so the words on both sides of the comment stay
            // apart.
            i = j < 0 ? n : j;
        } else if (script.mid(i, 2) == QLatin1String("/*")) {
            int j = script.indexOf(QLatin1String("*/"), i + 2);
            i = j < 0 ? n : j + 2;
        } else if (QStringView(script).mid(i, term.size()) == term) {
            finish();
            i += term.size();
        } else {
            // "SET TERM ^ ;" ends with the old terminator, handled above; the
            // statement itself is recognised in finish().
            current += c;
            ++i;
        }
    }
    finish();
    return out;
}

void runScript(Connection& connection, const QString& script)
{
    Transaction t(&connection, {}, Transaction::EndAction::Commit);
    for (const QString& stmt : splitScript(script)) {
        try {
            connection.executeImmediate(stmt, &t);
            t.commit();
        } catch (const DbError& e) {
            // The commit may be what failed, so roll back only a transaction that is still open.
            if (t.inTransaction())
                t.rollback();
            throw DbError(e.text() + QStringLiteral("\nStatement: ") + stmt.left(200), e.codes());
        }
    }
}

} // namespace dac
