/*
 * Declares the option forms for the culled, served, weaned, farrowed and entries lists, each a
 * TEventListForm with its own value controls, and the functions that open them. Every form
 * supplies its own line width and WriteReport. The culled-stock form also fills its combos at load
 * and maps chosen names to codes. The served-sows form adds summary controls and extends both
 * loading and reading of options.
 */
#pragma once

#include "sowreports/eventlists/forms/eventlistform.h"
#include "sowreports/eventlists/servlistparams.h"

class QComboBox;
class QLabel;

namespace core {
class TjxEdit;
}

// The option forms of the event lists: culled breeding stock (37), served sows (38),
// weaned sows (39), farrowed sows (40) and herd entries (42), and their runners.
namespace sowreports {

class CodeNames;

class TRemvList : public TEventListForm {
    Q_OBJECT
public:
    // The context defaults to the global one, which is how the Run functions build these forms.
    explicit TRemvList(core::GlobalContext &ctx = core::globalContext());
    ~TRemvList() override;

    // These control pointers are set by the constructor; each control has the form as its Qt
    // parent.
    core::TjxEdit *edParity = nullptr;
    QComboBox *cbRemvPoint = nullptr;
    QComboBox *cbRemvType = nullptr;
    QComboBox *cbRemvReason = nullptr;

protected:
    void LoadOptions() override;
    float ListValue(int kind, const QComboBox *list) const override;
    Written WriteReport(const QString &textFile) override;
    int LineChars() const override;

private:
    // Created in LoadOptions; ListValue reads type and reason codes from it.
    std::unique_ptr<CodeNames> m_names;
};

class TServList : public TEventListForm {
    Q_OBJECT
public:
    explicit TServList(core::GlobalContext &ctx = core::globalContext());

    core::TjxEdit *edCondValue = nullptr;
    QComboBox *cbResultList = nullptr;
    // Picking a variable here shows that variable's class text through cbSummaryByClick.
    QComboBox *cbSummaryBy = nullptr;
    QLabel *lbSummaryBy = nullptr;
    core::TjxEdit *edSummaryValue = nullptr;
    QLabel *lbSummaryValue = nullptr;

    // Connected to the summary combo's activated signal.
    void cbSummaryByClick();

protected:
    void LoadOptions() override;
    bool ReadOptions() override;
    Written WriteReport(const QString &textFile) override;
    int LineChars() const override;

private:
    void showClasses();
    std::vector<reporting::OptionRow> summaryRows();

    // Filled by ReadOptions and by the summary rows' loads and reads; WriteReport and LineChars
    // use it.
    ServListParams m_params;
    QStringList m_classTexts; // per summary variable
};

class TWeanList : public TEventListForm {
    Q_OBJECT
public:
    explicit TWeanList(core::GlobalContext &ctx = core::globalContext());
    core::TjxEdit *edConditionValue = nullptr;

protected:
    Written WriteReport(const QString &textFile) override;
    int LineChars() const override;
};

class TFarList : public TEventListForm {
    Q_OBJECT
public:
    explicit TFarList(core::GlobalContext &ctx = core::globalContext());
    core::TjxEdit *edConditionValue = nullptr;

protected:
    Written WriteReport(const QString &textFile) override;
    int LineChars() const override;
};

class TEntList : public TEventListForm {
    Q_OBJECT
public:
    explicit TEntList(core::GlobalContext &ctx = core::globalContext());
    core::TjxEdit *edConditionValue = nullptr;

protected:
    Written WriteReport(const QString &textFile) override;
    int LineChars() const override;
};

void RunRemvListReport();
void RunServListReport();
void RunWeanListReport();
void RunFarListReport();
void RunEntListReport();

} // namespace sowreports
