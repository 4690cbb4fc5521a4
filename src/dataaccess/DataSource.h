#pragma once

#include <QObject>

namespace dac {

class Dataset;

// Links windows' views and edit boxes to a dataset.
class DataSource : public QObject
{
    Q_OBJECT
public:
    explicit DataSource(Dataset* dataset = nullptr, QObject* parent = nullptr)
        : QObject(parent), dataset_(dataset)
    {
    }
    Dataset* dataset() const { return dataset_; }
    void setDataset(Dataset* d) { dataset_ = d; }

private:
    Dataset* dataset_;
};

} // namespace dac
