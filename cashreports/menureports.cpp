/*
 * Keeps the cash report menu. A table of runners keyed by report id can be set, cleared or swapped
 * in for a scope. A fixed list of menu items gives each group and index its code, title, shortcut
 * and report id. Lookups scan that list, and a missing item gives 0 or null.
 */
#include "cashreports/menureports.h"

#include <QHash>

namespace cashreports {

namespace {

// A function-local static, built on first use, so it exists before the first registration.
QHash<int, CashReportRunner> &runners()
{
    static QHash<int, CashReportRunner> table;
    return table;
}

// Qt::CTRL as an int, so it combines with key codes by |.
constexpr int Ctrl = int(Qt::CTRL);

} // namespace

void RegisterCashReport(int id, CashReportRunner runner)
{
    // An empty runner removes the id instead of storing an empty function.
    if (runner)
        runners().insert(id, std::move(runner));
    else
        runners().remove(id);
}

CashReportRunner CashReportRunnerOf(int id)
{
    // An unregistered id gives an empty runner.
    return runners().value(id);
}

// The previous runner is read before the new one replaces it.
ScopedCashReport::ScopedCashReport(int id, CashReportRunner runner)
    : m_id(id), m_previous(CashReportRunnerOf(id))
{
    RegisterCashReport(id, std::move(runner));
}

ScopedCashReport::~ScopedCashReport()
{
    // Putting back an empty previous runner removes the id; nested scopes on the same id restore
    // correctly only when they end in reverse order.
    RegisterCashReport(m_id, std::move(m_previous));
}

// Built once on the first call and never changed, so references and pointers into it stay valid.
const std::vector<CashMenuItem> &CashMenuItems()
{
    // clang-format off
    static const std::vector<CashMenuItem> items = {
        {0, 0,  QStringLiteral("N10"), QStringLiteral("ราคาซื้อปัจจัยการผลิต"),          Ctrl | Qt::Key_A,  217},
        {0, 1,  QStringLiteral("N11"), QStringLiteral("ราคาซื้อขายสุกร"),               Ctrl | Qt::Key_B,  218},
        {0, 2,  QStringLiteral("N12"), QStringLiteral("สำหรับวันนี้"),                  Ctrl | Qt::Key_C,  215},
        {0, 3,  QStringLiteral("N13"), QStringLiteral("ซื้อขายคู่ค้า"),                 Ctrl | Qt::Key_D,  216},
        {0, 4,  QStringLiteral("N1"),  QStringLiteral("สรุปการขายสุกร"),               Ctrl | Qt::Key_E,  254},
        {0, 5,  QStringLiteral("N4"),  QStringLiteral("ซื้อขายปัจจัยการผลิต"),          Ctrl | Qt::Key_F,  255},
        {0, 6,  QStringLiteral("N6"),  QStringLiteral("ตรวจนับสุกร"),                  Ctrl | Qt::Key_G,  256},
        {0, 7,  QStringLiteral("N8"),  QStringLiteral("สรุปการซื้อปัจจัยการผลิต"),       Ctrl | Qt::Key_H,  257},
        {1, 0,  QStringLiteral("N34"), QStringLiteral("เปรียบเทียบการเบิกปัจจัยการผลิต"), Ctrl | Qt::Key_I,  201},
        {1, 1,  QStringLiteral("N35"), QStringLiteral("ต้นทุนระดับยูนิต"),               Ctrl | Qt::Key_J,  202},
        {1, 2,  QStringLiteral("N36"), QStringLiteral("เปรียบเทียบต้นทุนยูนิต"),          Ctrl | Qt::Key_K,  203},
        {1, 3,  QStringLiteral("N37"), QStringLiteral("ค่าใช้จ่ายระดับยูนิต"),            Ctrl | Qt::Key_L,  204},
        {1, 4,  QStringLiteral("N38"), QStringLiteral("เปรียบเทียบค่าใช้จ่ายยูนิต"),       Ctrl | Qt::Key_M,  205},
        {1, 5,  QStringLiteral("N39"), QStringLiteral("ต้นทุนระดับฟาร์ม"),               Ctrl | Qt::Key_N,  206},
        {1, 6,  QStringLiteral("N40"), QStringLiteral("ค่าใช้จ่ายระดับฟาร์ม"),            Ctrl | Qt::Key_O,  208},
        {1, 7,  QStringLiteral("N41"), QStringLiteral("ต้นทุนส่วนการผลิต"),              Ctrl | Qt::Key_P,  210},
        {1, 8,  QStringLiteral("N42"), QStringLiteral("ค่าใช้จ่ายส่วนการผลิต"),           Ctrl | Qt::Key_Q,  211},
        {1, 9,  QStringLiteral("N43"), QStringLiteral("สรุปสต๊อคปัจจัยการผลิต"),          Ctrl | Qt::Key_R,  250},
        {1, 10, QStringLiteral("N44"), QStringLiteral("ภาพรวมการเบิกปัจจัยการผลิต"),      Ctrl | Qt::Key_S,  252},
        {1, 11, QStringLiteral("N45"), QStringLiteral("สรุปการผสมอาหาร"),               Ctrl | Qt::Key_T,  253},
        {2, 0,  QStringLiteral("N3"),  QStringLiteral("ทำนายกระแสเงินสด"),              Ctrl | Qt::Key_F1, 219},
        {2, 1,  QStringLiteral("N5"),  QStringLiteral("จำแนกสต๊อคปัจจัยการผลิต"),         Ctrl | Qt::Key_F2, 251},
    };
    // clang-format on
    return items;
}

// Linear scan; gives 0 when no item has that group and index.
int CashReportIdOf(int group, int index)
{
    for (const CashMenuItem &item : CashMenuItems()) {
        if (item.group == group && item.index == index)
            return item.reportId;
    }
    return 0;
}

// Points into the static list; null when no item has the id.
const CashMenuItem *CashMenuItemOf(int id)
{
    for (const CashMenuItem &item : CashMenuItems()) {
        if (item.reportId == id)
            return &item;
    }
    return nullptr;
}

} // namespace cashreports
