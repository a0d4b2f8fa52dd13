#pragma once

#include "testsupport/testsupport.h"

#include <QSize>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <vector>

class QWidget;

// The walk over the program's windows: every window a folder registers is built offscreen
// as a user first meets it and checked for what a farm office cannot work with: a window
// that does not fit the smallest screen, a control with neither text nor label, a grid
// headed by raw field names, a button in English.
//
// A folder's tests/test_screens.cpp registers its windows and walks them:
//
//   TELLORN_SCREEN(TNetSet)
//   {
//       return std::make_unique<core::TNetSet>(fixture.context());
//   }
//   TEST(Screens, EveryWindowIsUsableOnTheSmallestScreen)
//   {
//       EXPECT_EQ(testsupport::WalkScreens(), QStringList());
//   }
//
// WalkScreens(WalkChecks::LayoutAndFocus) also checks where each window opens its focus.
//
// The body gets `fixture` (a fresh temporary folder and a place to keep what the window
// needs while it lives) and returns the window, not yet shown.
namespace testsupport {

// The smallest screen the system is used on (the test main gives every test a virtual
// screen of this size), and the room a window has on it once a title bar and a taskbar
// are taken off.
inline constexpr QSize SmallestScreen{1024, 768};
inline constexpr int TitleAndTaskbarHeight = 72;

// What a window under the walk may use besides its own widgets.
class ScreenFixture {
public:
    TempFolder &folder() { return m_folder; }
    // Keeps an object alive until after the window is gone; returns it.
    template <typename T> T &keep(std::unique_ptr<T> object)
    {
        T &kept = *object;
        m_kept.push_back(std::shared_ptr<T>(std::move(object)));
        return kept;
    }
    ~ScreenFixture();

private:
    TempFolder m_folder;
    std::vector<std::shared_ptr<void>> m_kept;
};

using ScreenFactory = std::function<std::unique_ptr<QWidget>(ScreenFixture &fixture)>;

// Registers a window under a name for WalkScreens; use through TELLORN_SCREEN.
bool registerScreen(const QString &name, ScreenFactory factory);
QStringList registeredScreens();

// The problems of one shown window, each "<window>: <problem>". Every page of its tab
// widgets is looked at in turn.
QStringList CheckScreen(QWidget &window, const QString &name);

// The focus problems of a shown form, each "<form>: <problem>": it must open with the focus
// inside it, on its first field in the tab order (the first shown, enabled edit, list,
// grid, check box or radio button; on any control when it has no field), and the focused
// control must look focused: painted with the focus it differs from itself without it.
QStringList CheckFocus(QWidget &form, const QString &name);

// A form of a focus check: its name and how it is made (not yet shown).
struct FocusForm {
    const char *name;
    std::function<std::unique_ptr<QWidget>()> make;
};

// Makes, shows (a dialog shown, not run) and checks with CheckFocus each form in turn, then
// hides it (closing some forms asks a question); the problems of all of them.
QStringList CheckFocusOfForms(const std::vector<FocusForm> &forms);

// What the walk checks: the layout always, the focus where a folder asks for it.
enum class WalkChecks { Layout, LayoutAndFocus };

// Builds, shows and checks every registered window in turn; the problems of all of them.
QStringList WalkScreens(WalkChecks checks = WalkChecks::Layout);

// Saves a picture of the widget as it is painted now into build/artifacts/<name>.png;
// false when it could not be written.
bool SaveScreenshot(QWidget &widget, const QString &name);
// A window's title as the desktop shows it: followed by the application's display name,
// unless the title already ends with it.
QString ShownTitle(const QWidget &window);

} // namespace testsupport

// TELLORN_SCREEN(Name) { ...use fixture...; return window; }
#define TELLORN_SCREEN(name)                                                                       \
    static std::unique_ptr<QWidget> TELLORN_CHILD_CONCAT(screenMain_, name)(                       \
        testsupport::ScreenFixture & fixture);                                                     \
    static const bool TELLORN_CHILD_CONCAT(screenReg_, name) = testsupport::registerScreen(        \
        QStringLiteral(#name), &TELLORN_CHILD_CONCAT(screenMain_, name));                          \
    static std::unique_ptr<QWidget> TELLORN_CHILD_CONCAT(screenMain_, name)(                       \
        [[maybe_unused]] testsupport::ScreenFixture & fixture)
