#pragma once

#include "farmdata/sowdata.h"
#include "sowentry/hervoldcontext.h"
#include "testsupport/testsupport.h"

#include <QApplication>
#include <QString>
#include <QWidget>

#include <deque>
#include <memory>
#include <vector>

// A central site with one farm as the farm editor leaves it (the unit list, the farm folder,
// the code book and event titles in the program folder) for the sow entry tests, and a code
// picker that answers from a script.
namespace entryfixture {

constexpr double Today = 45000.0; // 15 March 2023, 15/3/66 as typed
constexpr int Herd = 1;

class Farm {
public:
    // Units of herd 1: SOW1 (52), BOAR1 (53), PS1 (54), NUR1 (56); herd 2: OTHER (52).
    explicit Farm(const QString &folder = QString());
    QString program() const { return m_program; }
    QString farmFolder() const { return m_farm; }
    QString privateDir() const { return m_private; }
    QString root() const { return m_root; }

    // The library's context for this farm, as the connection INI gives it.
    void apply(hervold::LibraryContext &ctx) const;
    core::GlobalContext global() const;

private:
    testsupport::TempFolder m_dir;
    QString m_root;
    QString m_program;
    QString m_farm;
    QString m_private;
};

// Another workstation on a unit of the farm: a sow data module of its own.
class Workstation {
public:
    Workstation(const Farm &farm, const QString &unit, quint8 kind = 0);
    farmdata::TSowData &data() { return *m_data; }
    // Loads the animal with its lock: true when this workstation got the lock (the animal
    // then stays held until the workstation goes).
    bool take(const QString &id);
    const farmdata::PackedSow &animal() const { return *m_animal; }

private:
    core::GlobalContext m_global;
    farmdata::SowContext m_sow;
    farmdata::HerdParams m_params{};
    std::unique_ptr<farmdata::TSowData> m_data;
    std::unique_ptr<farmdata::PackedSow> m_animal;
};

// The library context's own module on `unit`, opened: what the entry screen works with.
std::unique_ptr<farmdata::TSowData> entryModule(hervold::LibraryContext &ctx, const QString &unit);

// Stores an animal as another use of the screen leaves it, its lock given back.
void storeAnimal(const Farm &farm, const QString &unit, quint8 kind, const QString &id,
                 farmdata::PackedSow sow);
// What a reader on another workstation sees of an animal: loaded without a lock.
farmdata::PackedSow storedAnimal(const Farm &farm, const QString &unit, quint8 kind,
                                 const QString &id);
// The event rows of an animal in stored order: (EventNum, Parity) pairs.
std::vector<std::pair<int, int>> storedEvents(const Farm &farm, const QString &unit, quint8 kind,
                                              const QString &id);
// Rows of the change list of the private work folder.
int trackRows(const Farm &farm);

// The code picker as a test answers it: queued answers in turn, Cancel when none is left.
class Picker {
public:
    void queue(const QString &text, qint32 code) { m_answers.push_back({text, code}); }
    farmdata::CodePicker picker();
    const std::vector<farmdata::CodePickRequest> &requests() const { return m_requests; }

private:
    std::deque<farmdata::CodePickResult> m_answers;
    std::vector<farmdata::CodePickRequest> m_requests;
};

// Shows a window and makes it the active one, as the keyboard tests need.
inline void activate(QWidget &window)
{
    window.show();
    QApplication::setActiveWindow(&window);
}

} // namespace entryfixture
