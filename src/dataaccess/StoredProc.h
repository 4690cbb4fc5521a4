#pragma once

#include <QString>
#include <QVariant>

#include <vector>

namespace dac {

class Transaction;

// A call of an executable stored procedure without input parameters; the
// program reads its first output parameter.
class StoredProc
{
public:
    QString storedProcName;
    Transaction* transaction = nullptr;

    // Runs the procedure (starting the transaction when it is not running) and
    // returns its output parameters.
    std::vector<QVariant> execProc();
    // Runs it and returns the first output parameter.
    QVariant execFirst();
};

} // namespace dac
