#include "dataaccess/FbApi.h"

#include "platform/Cp1251.h"

#include <QByteArray>
#include <QStringDecoder>

namespace dac::fb {

Firebird::IMaster* master()
{
    static Firebird::IMaster* m = Firebird::fb_get_master_interface();
    return m;
}

Firebird::IUtil* util()
{
    static Firebird::IUtil* u = master()->getUtilInterface();
    return u;
}

Firebird::IProvider* provider()
{
    static Firebird::IProvider* p = master()->getDispatcher();
    return p;
}

void rethrow(const Firebird::FbException& e)
{
    Firebird::IStatus* st = e.getStatus();
    QByteArray buffer(2048, '\0');
    util()->formatStatus(buffer.data(), static_cast<unsigned>(buffer.size() - 1), st);
    // The engine's texts are UTF-8; a name quoted from an older database may not be.
    const QByteArray bytes(buffer.constData(), int(qstrlen(buffer.constData())));
    QStringDecoder utf8(QStringDecoder::Utf8);
    QString text = utf8(bytes);
    if (utf8.hasError())
        text = Cp1251::decode(bytes);
    text = text.trimmed();

    // The status vector: pairs of an argument kind and its value; the codes of
    // the errors follow isc_arg_gds.
    std::vector<std::intptr_t> codes;
    const intptr_t* v = st->getErrors();
    while (v && *v != isc_arg_end) {
        const intptr_t kind = v[0];
        if (kind == isc_arg_gds)
            codes.push_back(v[1]);
        v += (kind == isc_arg_cstring) ? 3 : 2;
    }
    if (text.isEmpty())
        text = QStringLiteral("Database error");
    throw DbError(text, std::move(codes));
}

} // namespace dac::fb
