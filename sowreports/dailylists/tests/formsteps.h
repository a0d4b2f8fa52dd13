#pragma once

#include "core/forms/maincommands.h"

#include <QApplication>
#include <QDialog>

#include <functional>
#include <vector>

// Runs a report's runner with its option form scripted: each time the form is shown the
// next step works it (shown offscreen and active, so that keys reach it). Returns how
// often the form was shown.
namespace sowtest {

template <typename Form>
size_t RunFormSteps(const std::function<void()> &runReport,
                    const std::vector<std::function<void(Form &)>> &steps)
{
    size_t shown = 0;
    core::MainCommands::ScopedModalRunner runner([&](QDialog &dialog) {
        auto &form = static_cast<Form &>(dialog);
        form.show();
        QApplication::setActiveWindow(&form);
        if (shown < steps.size())
            steps[shown](form);
        ++shown;
        return form.result();
    });
    runReport();
    return shown;
}

} // namespace sowtest
