#pragma once

#include <QDialog>
#include <QStringList>

#include <memory>

namespace Ui {
class TfmShowList;
}

namespace maintenance {

// The list dialog of data maintenance: a message over the lines that failed, with OK.
class TfmShowList : public QDialog {
    Q_OBJECT
public:
    explicit TfmShowList(QWidget *parent = nullptr);
    ~TfmShowList() override;

    void setContents(const QString &caption, const QString &message, const QStringList &lines);
    QString message() const;
    QStringList lines() const;

private:
    std::unique_ptr<Ui::TfmShowList> m_ui;
};

} // namespace maintenance
