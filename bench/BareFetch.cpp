/*
 * Steps through a query's rows with plain Firebird calls and counts them. The SQL is prepared in
 * the main transaction, a cursor is opened on it, and each row lands in one reused buffer whose
 * contents are not looked at.
 */
#include "BareFetch.h"

#include "data/DMUnit.h"
#include "dataaccess/FbApi.h"
#include "platform/Cp1251.h"

#include <vector>

using namespace Firebird;

int bareFetch(TDM& dm, const QString& sql, int limit)
{
    IAttachment* att = dm.IBPhones.attachment();
    // The text in the connection's character set, as the data layer sends it.
    const QByteArray text = dm.IBPhones.textIsUtf8() ? sql.toUtf8() : Cp1251::encode(sql).value();
    ThrowStatusWrapper st(dac::fb::master()->getStatus());
    int rows = 0;
    try {
        ITransaction* tra = dm.IBTrMain.handle();
        IStatement* stmt =
            att->prepare(&st, tra, 0, text.constData(), 3, IStatement::PREPARE_PREFETCH_METADATA);
        IMessageMetadata* meta = stmt->getOutputMetadata(&st);
        std::vector<unsigned char> buffer(meta->getMessageLength(&st));
        IResultSet* rs = stmt->openCursor(&st, tra, nullptr, nullptr, meta, 0);
        // The limit is tested before the fetch, so a limit of 100 makes at most 100 fetchNext
        // calls and 0 makes none.
        while ((limit < 0 || rows < limit) &&
               rs->fetchNext(&st, buffer.data()) == IStatus::RESULT_OK)
            ++rows;
        rs->close(&st);
        meta->release();
        stmt->free(&st);
    } catch (const FbException& e) {
        st.dispose();
        dac::fb::rethrow(e);
    }
    st.dispose();
    return rows;
}
