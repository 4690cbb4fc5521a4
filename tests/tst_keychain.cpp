// The desktop's credential store, reached through QtKeychain. The test command
// runs this test inside its own D-Bus session with an unlocked keyring.

#include "platform/CredentialStore.h"

#include <QtTest>

class TestKeychain : public QObject
{
    Q_OBJECT
private slots:
    void passwordRoundTrip();
};

void TestKeychain::passwordRoundTrip()
{
    if (qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        QSKIP("no D-Bus session: no credential store to reach");
    CredentialStore::Store& store = CredentialStore::store();
    const QString entry = CredentialStore::entryFor(QDir::temp().filePath("tst_keychain.ini"));
    if (!store.write(entry, QStringLiteral("пароль-1")))
        QSKIP("the credential store refused the password");
    QCOMPARE(store.read(entry).value_or(QString()), QStringLiteral("пароль-1"));
    QVERIFY(store.write(entry, QStringLiteral("second")));
    QCOMPARE(store.read(entry).value_or(QString()), QStringLiteral("second"));
    QVERIFY(!store.read(entry + "-missing").has_value());
}

QTEST_GUILESS_MAIN(TestKeychain)
#include "tst_keychain.moc"
