#pragma once

#include "farmtables/farmrecords.h"
#include "trading/forms/pigstockform.h"
#include "trading/payrecv.h"

#include <memory>

namespace Ui {
class TPay;
}

namespace trading {

// Other payments: the period a payment covers, its class, the way it is paid, the unit that
// caused it and the cheque data; the list page finds, prints and deletes them back into the
// entry page. TRecv is the same screen over the receipts.
class TPay : public TPigStockForm {
    Q_OBJECT
public:
    explicit TPay(core::GlobalContext &ctx, QWidget *parent = nullptr);
    ~TPay() override;

    const farmtables::TPayRec &payment() const { return m_pay; }
    const farmtables::TPayDataRec &cheque() const { return m_cheque; }

protected:
    TPay(PayKind kind, core::GlobalContext &ctx, QWidget *parent);
    void fieldExit(int tag, bool towardsQuiet) override;
    void currentRowShown() override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    enum Tag {
        DateTag = 0,
        EndTag,
        ClassTag,
        TypeTag,
        PayToTag,
        AmountTag,
        BankingTag,
        CheckDateTag,
        CheckNoTag,
        CrossTag,
        PayYeeTag,
        CauseUnitTag,
        SearchDate = 20,
        SearchEnd,
        SearchCheckNo,
        SearchPayTo,
        SearchClass
    };
    void setUpReceipts();
    void clearPaymentBuffers();
    void fillPayData();
    void setChequeFields(bool on);
    void updateSave();
    void saveClick();
    void cancelClick();
    void deleteClick();
    void pageChanged(int page);
    void resetTable();
    void orderBy(const QString &index, const QString &fields);
    void findPeriodDate(QLineEdit *edit, double &date, const QString &field);
    void findCheque();
    void filterPayTo();
    void filterClass();
    QString className(int code);
    QString typeName(int code);

    std::unique_ptr<Ui::TPay> ui;
    PayKind m_kind;
    farmtables::TPayRec m_pay;
    farmtables::TPayDataRec m_cheque;
    int m_office = 0;
    QString m_officeName;
    double m_showDate = 0, m_showEnd = 0;
};

// Other receipts: the payment screen over "Recvable.DB" and "RecvData.DB".
class TRecv : public TPay {
    Q_OBJECT
public:
    explicit TRecv(core::GlobalContext &ctx, QWidget *parent = nullptr);
};

std::unique_ptr<QDialog> CreatePayForm(QWidget *owner, core::GlobalContext &ctx);
std::unique_ptr<QDialog> CreateRecvForm(QWidget *owner, core::GlobalContext &ctx);

} // namespace trading
