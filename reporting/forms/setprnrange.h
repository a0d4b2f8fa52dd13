#pragma once

#include <QDialog>
#include <QString>

#include <functional>
#include <memory>

namespace Ui {
class TfmSetPrnRange;
}

// The print range dialog: which pages of a report and how many copies, then preview or
// print. The page list and copies rules are plain routines beside it.
namespace reporting {

class TDynArray;

namespace PrintRange {
constexpr int MaxCopies = 30;
inline const QString InitialPages = QStringLiteral("1+");
inline const QString InitialCopies = QStringLiteral("1");

// The dialog's answers.
constexpr int ActionCancel = 0;
constexpr int ActionPreview = 1;
constexpr int ActionPrint = 2;
} // namespace PrintRange

// The outcome of reading a page list or a copies text: 0, or a report error number with
// the argument its text takes.
struct PrintRangeError {
    int code = 0;
    QString argument;
    bool ok() const { return code == 0; }
};

// Flags the pages of `text` (items separated by ",": n, a-b, a..b, a+) in `flags`, which
// must hold at least `pageCount` pages; flags set before the first error stay set. Blanks
// around items and numbers are ignored. Errors: 303 a malformed list (it must start with
// a digit 1 to 9; an empty item; a part that is not a whole number), 302 "1-<pageCount>"
// a page outside 1..pageCount or a range that runs backwards, 304 a page named twice.
PrintRangeError ParsePageList(const QString &text, int pageCount, TDynArray &flags);

// Reads the copies text: 1 to 30, else 311 "1-30".
PrintRangeError ParseCopies(const QString &text, int &copies);

// The print range dialog. It validates on preview and OK and stays open on an error (the
// error box shown, the field put back to its initial text).
class TfmSetPrnRange : public QDialog {
    Q_OBJECT

public:
    TfmSetPrnRange(TDynArray &pageFlags, int pageCount, QWidget *parent = nullptr);
    ~TfmSetPrnRange() override;

    int Action() const { return m_action; }
    int Copies() const { return m_copies; }

    // The shared click handler of bbOk, bbPreview and bbCancel (told apart by Tag).
    void bbOnClick(int tag);
    void SpinButton1DownClick();
    void SpinButton1UpClick();

    void reject() override;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool validate();

    std::unique_ptr<Ui::TfmSetPrnRange> m_ui;
    TDynArray &m_pageFlags;
    int m_pageCount;
    int m_copies = 1;
    int m_action = PrintRange::ActionCancel;
    bool m_mayClose = true;
};

// Asks for the pages and copies: 1 (preview) or 2 (print) with `copies` set and the flags
// marking the chosen pages, or 0 (cancelled) with `copies` untouched.
int ShowPrintRangeDialog(TDynArray &pageFlags, int &copies, int pageCount);

// What ShowPrintRangeDialog does with the dialog once built: exec() in the program; in
// tests a script that fills the fields and presses the buttons as the user would.
using PrintRangeRunner = std::function<void(TfmSetPrnRange &dialog)>;
class ScopedPrintRangeRunner {
public:
    explicit ScopedPrintRangeRunner(PrintRangeRunner runner);
    ~ScopedPrintRangeRunner();
    ScopedPrintRangeRunner(const ScopedPrintRangeRunner &) = delete;
    ScopedPrintRangeRunner &operator=(const ScopedPrintRangeRunner &) = delete;

private:
    PrintRangeRunner m_previous;
};

} // namespace reporting
