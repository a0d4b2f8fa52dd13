#pragma once

#include "core/global.h"

#include <QString>

#include <functional>
#include <memory>

class QDialog;
class QWidget;

namespace core {

// What the main window opens or calls for its commands, where the form or routine lives
// in a library above the core. The program wires them at start (programs/pendrix); a
// command whose entry is not wired yet tells the user it is not available.
enum class MainCommand {
    // Forms opened modally (FormFactory).
    TMakeSite,    // sites
    TFarmEntry,   // farm structure editor: the form also implements FarmEntrySelection
    TBackZipSys,  // site backup
    TBackzipFarm, // farm backup
    TMakeName,    // product catalogue
    TSowTool,     // ear-number change tool
    TGrowView,    // nursery and finisher groups
    TTestWt,      // weight tests
    TTestP2,      // carcass tests
    TPay,
    TRecv,
    TPurchase,
    TSold,
    TLost,
    TTran, // withdrawals
    TReturn,
    TSendProd,
    TMovePig,
    TRunPig,
    TCheck, // stock count
    TCheckPig,
    TPigPrice,
    TCreditDebit,
    TMakeDiet,
    TSetRepWord, // report passwords
    TClients,    // trading partners

    // Routines (Routine).
    ShowManageFileDialog,
    ShowReportFontDialog, // with programpath + "Report.ini"
    SowDataEntry,         // the Hervold exports, with the connection INI's path
    ConvertSowData,
    ConvertPCData,
    ShowFarmParameters,
    ArchiveCulledSows,
    ArchiveFinance,
    MergeCulledSows,
    ShowSowReportForm,
    ShowGrowPerformance,
    ShowCashReportMenu,
    ShowCalculator,
    FreeCalculator,     // when the main window goes away
    ShowStatCalculator, // with programpath
    ShowFarmNotes,      // with programpath
    LoadReportFonts,    // start-up, with programpath + "Report.ini"
};

// The farm structure editor's answer, read by the main window after the form closed.
class FarmEntrySelection {
public:
    virtual ~FarmEntrySelection() = default;
    virtual QString SelFarmName() const = 0;
    virtual int SelHerdRef() const = 0;
    virtual QString SelUnitName() const = 0;
    virtual int SelUnitRef() const = 0;
    virtual QString SelSiteFolder() const = 0;
    virtual QString SelFarmFolder() const = 0;
    virtual bool FarmCleared() const = 0;
    virtual bool UnitCleared() const = 0;
};

namespace MainCommands {

// Creates a form with the main window as owner; the main window shows it modally and
// frees it.
using FormFactory = std::function<std::unique_ptr<QDialog>(QWidget *owner, GlobalContext &ctx)>;
// Does the whole command.
using Routine = std::function<void(QWidget *owner, GlobalContext &ctx)>;

void registerForm(MainCommand command, FormFactory factory);
void registerRoutine(MainCommand command, Routine routine);
FormFactory form(MainCommand command); // empty when not wired
Routine routine(MainCommand command);  // empty when not wired
bool wired(MainCommand command);
void clear(); // tests

// Shows a form of the main window modally: exec() in the program; a script in tests,
// which may work the form and returns its result. Replaced for the runner's lifetime.
using ModalRunner = std::function<int(QDialog &dialog)>;
int ExecModal(QDialog &dialog);
class ScopedModalRunner {
public:
    explicit ScopedModalRunner(ModalRunner runner);
    ~ScopedModalRunner();
    ScopedModalRunner(const ScopedModalRunner &) = delete;
    ScopedModalRunner &operator=(const ScopedModalRunner &) = delete;

private:
    ModalRunner m_previous;
};

// What a command not wired yet shows.
inline const QString NotAvailableText = QStringLiteral("คำสั่งนี้ยังไม่พร้อมใช้งานในรุ่นนี้ครับ !");

} // namespace MainCommands

} // namespace core
