#pragma once

#include <QStringList>

namespace core {

// The table rebuild as a small object: the files to rebuild and whether the result form
// follows. Execute runs PdxMain::RebuildTables over them.
class TPdxUtils {
public:
    QStringList FileList;
    bool DisplayResult = true;

    void setFileList(const QStringList &files) { FileList = files; }
    bool Execute();
};

} // namespace core
