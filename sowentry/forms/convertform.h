#pragma once

#include "db/table.h"

#include <QDialog>
#include <QString>

#include <memory>

namespace Ui {
class TConvert;
}

namespace hervold {

struct HerdFileFormat;
struct LibraryContext;

// The importer of an older program's herd file into one breeding unit of the current farm:
// choose the unit, name the file, import with the progress bar and the animal shown. The
// import asks first, and replaces the unit's herd only when the whole file was read (see
// sowentry/herdimport.h).
class TConvert : public QDialog {
    Q_OBJECT
public:
    // The importer of the DOS program's ".Rec" files.
    explicit TConvert(LibraryContext &ctx, QWidget *parent = nullptr);
    ~TConvert() override;

    // The breeding units of the context's farm ("UnitName.DB" of the site folder, types 52
    // to 55). False when the list cannot be opened (the user has been told).
    bool OpenUnitList();
    db::Table &UnitTB() { return m_unitTB; }

    // The context's unit becomes the one the combo shows, or none when it is not a unit of
    // the list.
    void UnitNameDBCBExit();
    // A path whose file (with the format's extension) does not exist is emptied.
    void OldFilePathEdExit();
    // Imports the named file into the chosen unit, after the user agreed; nothing happens
    // without a file or a unit.
    void TranslateClick();

    bool importing() const { return m_importing; }

protected:
    TConvert(const HerdFileFormat &format, const QString &source, LibraryContext &ctx,
             QWidget *parent);
    // Not while an import runs: it ends by itself.
    void reject() override;

private:
    class Progress;
    void enableControls(bool on);

    std::unique_ptr<Ui::TConvert> ui;
    const HerdFileFormat &m_format;
    LibraryContext &m_ctx;
    db::Table m_unitTB;
    bool m_importing = false;
};

// The twin for PigCHAMP 2.0's ".DAT" files.
class TConvertPC : public TConvert {
    Q_OBJECT
public:
    explicit TConvertPC(LibraryContext &ctx, QWidget *parent = nullptr);
};

// Shows the importer of `format` (TConvert for the DOS program's files, TConvertPC for
// PigCHAMP 2.0's) modally over the library's context: the unit list of the context's farm,
// the unit chosen there kept in the context. Returns when the screen closes.
void RunConverter(const HerdFileFormat &format, LibraryContext &ctx);

} // namespace hervold
