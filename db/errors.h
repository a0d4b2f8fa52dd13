#pragma once

#include <QString>

#include <stdexcept>

namespace db {

// Error classes of the table layer. The numbers are those the calling code tests, so
// handlers written against the engine's codes work unchanged.
namespace ErrorCode {
constexpr int General = 0;
constexpr int AtBof = 8705;
constexpr int AtEof = 8706;
constexpr int KeyOrRecordDeleted = 8708;
constexpr int NoCurrentRecord = 8709;
constexpr int RecordNotFound = 8710;
constexpr int HeaderCorrupt = 8961; // damaged table
constexpr int FileCorrupt = 8962;   // damaged table
constexpr int IndexCorrupt = 8965;  // damaged index
constexpr int KeyViolation = 9729;
constexpr int NoSuchTable = 10024;
constexpr int NoSuchIndex = 10022;
constexpr int NoSuchField = 10006;
constexpr int InvalidFilter = 10061;
constexpr int NotInEditMode = 10052;
constexpr int ReadOnly = 10049;
constexpr int RecordLocked = 10241;  // record locked by another
constexpr int UnlockFailed = 10242;
constexpr int FileBusy = 10243;      // table busy (opened exclusively elsewhere)
constexpr int DirectoryBusy = 10244;
constexpr int FileLocked = 10245;    // table locked by another
constexpr int DirectoryLocked = 10246;
constexpr int AlreadyLocked = 10247;
constexpr int NotLocked = 10248;
constexpr int IndexOutOfDate = 12034; // damaged index
} // namespace ErrorCode

// Every failure of the table layer is raised as a DbError carrying the error class and
// the engine's own message. Callers catch it where the operation started.
class DbError : public std::runtime_error {
public:
    DbError(int code, const QString &message)
        : std::runtime_error(message.toStdString()), m_code(code), m_message(message) {}
    int code() const { return m_code; }
    QString message() const { return m_message; }
    bool isDamagedTable() const
    {
        return m_code == ErrorCode::HeaderCorrupt || m_code == ErrorCode::FileCorrupt;
    }
    bool isDamagedIndex() const
    {
        return m_code == ErrorCode::IndexCorrupt || m_code == ErrorCode::IndexOutOfDate;
    }

private:
    int m_code;
    QString m_message;
};

} // namespace db
