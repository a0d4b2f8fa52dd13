#pragma once

#include "core/global.h"

#include <QDialog>

#include <memory>

class QLabel;

namespace Ui {
class TAbout;
}

namespace core {

// The about box: the product with its version and build texts.
class TAbout : public QDialog {
    Q_OBJECT
public:
    explicit TAbout(QWidget *parent = nullptr, const GlobalContext &ctx = globalContext());
    ~TAbout() override;

    QLabel *lbVersion() const;
    QLabel *lbBuild() const;

private:
    std::unique_ptr<Ui::TAbout> m_ui;
};

} // namespace core
