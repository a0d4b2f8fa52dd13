/*
 * Declares the transaction list form with its date edits, its kind combo and its product choice
 * box. PrepareParams fills TransListParams, WriteReport collects and writes, and
 * RunTransListReport opens the form for a menu mode.
 */
#pragma once

#include "cashreports/forms/periodreportform.h"
#include "cashreports/translistwriter.h"

class QComboBox;

// The option form of report 255: the kind of transaction and the date range.
namespace cashreports {

class ProductChoiceBox;

class TjxTransList : public TPeriodReportForm {
    Q_OBJECT
public:
    explicit TjxTransList(QWidget *parent = nullptr,
                          core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edFirstDay = nullptr;
    core::TjxEdit *edLastDay = nullptr;
    QComboBox *cbItems = nullptr;
    const TransListParams &Params() const { return m_params; }
    ProductChoiceBox &Products() { return *m_products; }

protected:
    bool OnExitControl(int tag) override;
    bool PrepareParams() override;
    Written WriteReport(const QString &textFile) override;
    void SetIniFile() override;

private:
    ProductChoiceBox *m_products = nullptr;
    TransListParams m_params;
    // Set in PrepareParams and read by SetIniFile for its portrait flag.
    PaperPages m_pages;
};

void RunTransListReport(int mode, core::GlobalContext &ctx = core::globalContext());

} // namespace cashreports
