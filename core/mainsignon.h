#pragma once

#include "core/global.h"
#include "db/schema.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <stdexcept>

namespace core {

class ConnectionHold;
class ConnectionList;

// The sign-on table "UserData.DB" of the program folder: one row per connection name
// ever used, reused and never deleted. A log-out date of 0 marks a connection signed on.
namespace UserData {

inline const QString FileName = QStringLiteral("UserData.DB");

// The table's field names.
namespace Fields {
inline const QString UserOrder = QStringLiteral("UserOrder");
inline const QString UserName = QStringLiteral("UserName");
inline const QString Terminal = QStringLiteral("Terminal");
inline const QString DateLogin = QStringLiteral("DateLogin");
inline const QString TimeLogin = QStringLiteral("TimeLogin");
inline const QString DateLogOut = QStringLiteral("DateLogOut");
inline const QString TimeLogOut = QStringLiteral("TimeLogOut");
} // namespace Fields

db::TableDef TableDef(); // a program-folder file made by the build, as installed

} // namespace UserData

// The user name and password given on the command line with "/U:" and "/P:".
struct CommandLineValues {
    QString userName;
    QString password;
};
// Every argument is tested upper-cased for "/U:" or "/P:"; a match takes the argument
// without surrounding blanks and without its first three characters, in the case typed.
// Later arguments of a kind replace earlier ones; others are ignored.
CommandLineValues ReadCommandLine(const QStringList &arguments);

// The texts of start-up and sign-off, exactly as shown.
namespace SignOnText {
inline const QString LoginRefused =
    QStringLiteral("ไม่สามารถเข้าโปรแกรมได้ เพระไม่ได้รับคำผ่าน หรือโปรแกรมแม่กำลังตรวจแก้ไฟล์อยู่ครับ !!!");
inline const QString LoginRefusedCaptionTail = QStringLiteral("ต้องขออภัยครับ");
inline const QString NoNetworkControlFile = QStringLiteral(
    "ไม่พบ Network Control File, PDOXUSRS.NETกรุณาตั้งค่าระบบเครื่อข่ายทันทีที่เข้าสู่ระบบด้วยครับ !!!");
inline const QString WaitCaption = QStringLiteral("ใจเย็นๆครับ");
inline const QString WaitText = QStringLiteral("กำลังขอเชื่อมต่อเข้าเครือข่ายอยู่ครับ !");
inline const QString SignOnError =
    QStringLiteral("เกิดความผิดพลาดในการเปิดแฟ้มรายชื่อผู้ใช้ไม่สามารถให้เข้าโปรแกรมได้ครับ !!!");
inline const QString RefusedListed = QStringLiteral("ที่ไม่อาจเชื่อมต่อเข้าเครื่อข่ายให้ได้ ครับ !");
inline const QString RefusedFirst = QStringLiteral("ที่ไม่อาจเชื่อมต่อเข้าเครือข่ายให้ได้ ครับ !");
inline const QString RefusedCaption = QStringLiteral("ขออภัยครับ !");
inline const QString AlreadySignedOn = QStringLiteral("มีผู้ใช้ชื่อและคำผ่านนี้ ทำงานอยู่ในระบบแล้วครับ !");
inline const QString HostCloseQuestion = QStringLiteral(
    "มีเครื่องลูกยังคงเชื่อมต่อกับเครื่องแม่อยู่หากท่านปิดเครื่องแม่ในขณะนี้จะทำให้เครื่องลูกค้าง และ "
    "ระบบอาจบันทึกจำนวนผู้ใช้ผิดพลาดซึ่งอาจสร้างปัญหาแก่ท่านในภายหลังได้ท่านยังคงยืนยันที่จะขอปิดเครื่องแม่ข่าย "
    "ใช่ หรือ ไม่ใช่ ?");
inline const QString HostKeepsRunning =
    QStringLiteral("มีโปรแกรมย่อยกำลังทำงานอยู่ ผู้ใช้ยืนยันให้โปรแกรมหลักทำงานต่อไปได้");
inline const QString StampFailed = QStringLiteral("ไม่สามารถตัดชื่อผู้ใช้ออกได้ครับ !");
} // namespace SignOnText

// The flag file whose presence stops every login.
inline const QString FatalFlagFileName = QStringLiteral("ZQFATAL.FAG");

// This workstation's name as the sign-on table records it (at most 15 characters).
QString SignOnTerminal();
// Replaces that name for the lifetime of the object (tests play other workstations).
class ScopedTerminalName {
public:
    explicit ScopedTerminalName(const QString &name);
    ~ScopedTerminalName();
    ScopedTerminalName(const ScopedTerminalName &) = delete;
    ScopedTerminalName &operator=(const ScopedTerminalName &) = delete;

private:
    QString m_previous;
};

// The table half of the login check: takes the sign-on table's write lock, signs off the
// rows of connections whose programs are no longer running, refuses a user name or
// connection that is signed on at another workstation (message shown), and writes the
// connection's row signed on. 0 accepted, -1 refused (the user has been told).
// Engine errors other than the lock's are raised.
int WriteSignOnRow(const QString &connection, const QString &userName, GlobalContext &ctx);

// Stamps the connection's row signed off. False when the row could not be stamped (the
// lock failed or the row is missing; the user has been told).
bool StampSignOff(const QString &connection, GlobalContext &ctx);

// A failure of the sign-on that ends the program with the sign-on error text.
class SignOnFailure : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// The sign-on of start-up. Under the connection list's lock, takes out the connections
// whose programs are no longer running (PruneConnections), takes the first free connection
// name with its hold and writes it into "ZQMAIN.INI" (holding the name while the login is
// checked, so two workstations never take the same one); then `validPassWord` checks the
// login and writes the sign-on row. On refusal the name is taken out of the list and let
// go again, the refusal is shown and false returned. On success writes the connection INI
// and returns true; `hold` keeps the name until sign-off. Raises SignOnFailure or
// db::DbError on errors (the list is then left as it was found).
using PasswordCheck = std::function<int(const QString &connection)>;
bool SignOn(ConnectionList &list, ConnectionHold &hold, const PasswordCheck &validPassWord,
            GlobalContext &ctx = globalContext());

// Reads the connection list for a look at who is connected, taking out every connection
// whose program is no longer running (it was killed or lost its power, so its hold is
// gone): its name leaves "ZQMAIN.INI", its row in "UserData.DB" is signed off (when the
// table can be locked at once; otherwise at the next look) and its connection INI is
// deleted. Our own connection is never taken out. `list` and zqnusers get what is left.
// False when the list file is missing or cannot be read (list unchanged). `removed`, when
// given, receives the names taken out.
bool PruneConnections(ConnectionList &list, GlobalContext &ctx = globalContext(),
                      QStringList *removed = nullptr);

// Sign-off, first half: loads the list (zqnusers, PruneConnections) and, on the host while
// others are connected, asks whether to close. False when the close is refused (the user has been
// told).
bool SignOffAllowed(ConnectionList &list, GlobalContext &ctx = globalContext());
// Sign-off, second half: stamps the row, deletes the connection INI, takes the name out
// of the list, deleting the list when it becomes empty, and lets the hold go. Every
// deletion is tried a bounded number of times; nothing here keeps the program from
// closing.
void SignOff(ConnectionList &list, ConnectionHold &hold, GlobalContext &ctx = globalContext());

} // namespace core
