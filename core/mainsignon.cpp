#include "core/mainsignon.h"

#include "core/mainconnections.h"
#include "core/messages.h"
#include "core/zqutil.h"
#include "db/table.h"

#include <QFileInfo>
#include <QTime>

namespace core {

namespace UserData {

db::TableDef TableDef()
{
    auto field = [](const QString &name, db::FieldType type, int size = 0) {
        db::FieldDef f;
        f.name = name;
        f.type = type;
        f.size = size;
        return f;
    };
    using T = db::FieldType;
    db::TableDef def;
    def.fileName = FileName;
    def.fields = {
        // Connection names have no upper number, so the key is wide enough for any.
        field(UserData::Fields::UserOrder, T::Alpha, 20),
        field(UserData::Fields::UserName, T::Alpha, 20),
        field(UserData::Fields::Terminal, T::Alpha, 15),
        field(UserData::Fields::DateLogin, T::Date),
        field(UserData::Fields::TimeLogin, T::Time),
        field(UserData::Fields::DateLogOut, T::Date),
        field(UserData::Fields::TimeLogOut, T::Time),
    };
    def.keyFieldCount = 1;
    return def;
}

const db::SchemaRegistrar registrar{{.define = TableDef}};

} // namespace UserData

CommandLineValues ReadCommandLine(const QStringList &arguments)
{
    CommandLineValues values;
    for (const QString &argument : arguments) {
        const QString upper = argument.toUpper();
        if (upper.startsWith(QStringLiteral("/U:")))
            values.userName = argument.trimmed().mid(3);
        else if (upper.startsWith(QStringLiteral("/P:")))
            values.password = argument.trimmed().mid(3);
    }
    return values;
}

namespace {

QString &terminalOverride()
{
    static QString name;
    return name;
}

double currentTimeFraction()
{
    return QTime::currentTime().msecsSinceStartOfDay() / 86'400'000.0;
}

// The sign-on table of the program folder, shared, ordered by connection name; closed
// whatever happens (its write lock is a TableWriteLock's).
class UserTable {
public:
    explicit UserTable(const GlobalContext &ctx)
    {
        m_table.setDatabaseName(ctx.programpath);
        m_table.setTableName(UserData::FileName);
        m_table.setExclusive(false);
        m_table.open();
        m_table.setIndexFieldNames(UserData::Fields::UserOrder);
    }
    ~UserTable()
    {
        try {
            m_table.close();
        } catch (...) {
            // Closing never fails the caller; the lock goes with the cursor anyway.
        }
    }
    db::Table &operator*() { return m_table; }
    db::Table *operator->() { return &m_table; }

private:
    db::Table m_table;
};

void refuseSignedOn(Beep beep)
{
    messages().beep(beep);
    messages().message(
        {MessageKind::Information, QString(), SignOnText::AlreadySignedOn, Buttons::Ok});
}

// How long closing waits for another workstation's read and write of the list.
constexpr int SignOffLockWaitMs = 5000;
// How long a look at the list waits to take out stopped connections (it reads anyway).
constexpr int PruneLockWaitMs = 2000;
// More programs than this never run on one site: a bound on the search for a free name.
constexpr int MaxConnectionNumber = 10000;

bool sameName(const QString &a, const QString &b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Takes out of `list` every name but `own` whose program is no longer running; the names
// taken out.
QStringList dropStopped(ConnectionList &list, const QString &own, const GlobalContext &ctx)
{
    QStringList stopped;
    for (const QString &name : list.names()) {
        if (!sameName(name, own) && !ConnectionHold::Running(ctx.programpath, name))
            stopped << name;
    }
    for (const QString &name : stopped)
        list.Remove(name);
    return stopped;
}

// The connection INIs of connections taken out.
void deleteConnectionInis(const QStringList &names, const GlobalContext &ctx)
{
    for (const QString &name : names)
        DeleteFileBounded(Global::ResolveFile(ctx.programpath, name + QStringLiteral(".INI")));
}

void stampSignedOff(db::Table &table)
{
    table.edit();
    table.fieldByName(UserData::Fields::DateLogOut).setAsDateTime(Global::CurrentDateNumber());
    table.fieldByName(UserData::Fields::TimeLogOut).setAsDateTime(currentTimeFraction());
    table.post();
}

// Signs off every row but `own` left signed on by a program that is no longer running.
// The caller holds the table's write lock.
void stampStoppedRows(db::Table &table, const QString &own, const GlobalContext &ctx)
{
    for (table.first(); !table.eof(); table.next()) {
        const QString order = table.fieldByName(UserData::Fields::UserOrder).asString();
        if (table.fieldByName(UserData::Fields::DateLogOut).asFloat() == 0 &&
            !sameName(order, own) && !ConnectionHold::Running(ctx.programpath, order))
            stampSignedOff(table);
    }
}

// The same, when the table's write lock can be had at once; otherwise the rows wait for
// the next look (a sign-on signs them off under its own lock).
void signOffStoppedRows(const QString &own, const GlobalContext &ctx)
{
    try {
        UserTable table(ctx);
        ZqUtil::TableWriteLock lock({&*table}, ctx, ZqUtil::TableWriteLock::Wait::Once);
        if (!lock.locked())
            return;
        table->refresh();
        stampStoppedRows(*table, own, ctx);
        lock.commit();
    } catch (const db::DbError &) {
        // Locked by a sign-on in progress, or out of reach now.
    }
}

// Takes the first connection name that is neither listed nor held by a running program,
// with its hold.
QString takeFreeName(const ConnectionList &list, ConnectionHold &hold, const GlobalContext &ctx)
{
    for (int number = 1; number <= MaxConnectionNumber; ++number) {
        const QString name = ConnectionList::NamePrefix + QString::number(number);
        if (!list.contains(name) && hold.Take(ctx.programpath, name))
            return name;
    }
    throw SignOnFailure("no free connection name");
}

// Takes the connection's name out of the list file again after a refused or failed
// sign-on; deletes the file when no name is left.
void releaseName(const QString &name, GlobalContext &ctx)
{
    ConnectionListLock lock(ctx.programpath);
    const QString path = ConnectionList::FilePath(ctx.programpath);
    ConnectionList list;
    if (!list.Load(path, ctx))
        return;
    list.Remove(name);
    if (list.count() > 0)
        list.Save(path);
    else
        DeleteFileBounded(path);
}

// Holds a connection name reserved in the list until the sign-on completes.
class Reservation {
public:
    Reservation(const QString &name, ConnectionHold &hold, GlobalContext &ctx)
        : m_name(name), m_hold(hold), m_ctx(ctx)
    {
    }
    ~Reservation()
    {
        try {
            undo();
        } catch (...) {
        }
    }
    void commit() { m_done = true; }
    void undo()
    {
        if (m_done)
            return;
        m_done = true;
        releaseName(m_name, m_ctx);
        m_hold.Release();
    }

private:
    QString m_name;
    ConnectionHold &m_hold;
    GlobalContext &m_ctx;
    bool m_done = false;
};

} // namespace

QString SignOnTerminal()
{
    if (!terminalOverride().isEmpty())
        return terminalOverride();
    QString name;
    ZqUtil::GetNetUserName(name);
    return name.left(15);
}

ScopedTerminalName::ScopedTerminalName(const QString &name) : m_previous(terminalOverride())
{
    terminalOverride() = name;
}

ScopedTerminalName::~ScopedTerminalName()
{
    terminalOverride() = m_previous;
}

int WriteSignOnRow(const QString &connection, const QString &userName, GlobalContext &ctx)
{
    UserTable table(ctx);
    ZqUtil::TableWriteLock lock(*table, ctx);
    if (!lock.locked())
        return -1;
    table->refresh();
    stampStoppedRows(*table, connection, ctx);
    const QString me = SignOnTerminal();
    auto signedOnElsewhere = [&] {
        return table->fieldByName(UserData::Fields::DateLogOut).asFloat() == 0 &&
               table->fieldByName(UserData::Fields::Terminal).asString() != me;
    };
    const auto connectionRow = [&] {
        return table->locate(UserData::Fields::UserOrder, {connection});
    };
    // A refusal keeps the rows of stopped programs signed off: they stand whatever follows.
    auto refuse = [&lock](Beep beep) {
        lock.commit();
        refuseSignedOn(beep);
        return -1;
    };
    bool found = false;
    if (table->locate(UserData::Fields::UserName, {userName})) {
        if (signedOnElsewhere())
            return refuse(Beep::Question);
        found = connectionRow();
        if (found && signedOnElsewhere())
            return refuse(Beep::Question);
    } else {
        found = connectionRow();
        if (found && signedOnElsewhere())
            return refuse(Beep::Warning);
    }
    if (found)
        table->edit();
    else
        table->append();
    table->fieldByName(UserData::Fields::UserOrder).setAsString(connection);
    table->fieldByName(UserData::Fields::UserName).setAsString(userName);
    table->fieldByName(UserData::Fields::Terminal).setAsString(me);
    table->fieldByName(UserData::Fields::DateLogin).setAsDateTime(Global::CurrentDateNumber());
    table->fieldByName(UserData::Fields::TimeLogin).setAsDateTime(currentTimeFraction());
    table->fieldByName(UserData::Fields::DateLogOut).setAsDateTime(0);
    table->fieldByName(UserData::Fields::TimeLogOut).setAsDateTime(0);
    table->post();
    lock.commit();
    return 0;
}

bool StampSignOff(const QString &connection, GlobalContext &ctx)
{
    try {
        UserTable table(ctx);
        ZqUtil::TableWriteLock lock(*table, ctx);
        if (!lock.locked())
            return false;
        table->refresh();
        if (table->locate(UserData::Fields::UserOrder, {connection})) {
            stampSignedOff(*table);
            lock.commit();
            return true;
        }
    } catch (const db::DbError &) {
        // The table cannot be reached: the user hears of it below and the sign-off goes on.
    }
    messages().beep(Beep::Error);
    messages().message({MessageKind::Error, QString(), SignOnText::StampFailed, Buttons::Ok});
    return false;
}

bool SignOn(ConnectionList &list, ConnectionHold &hold, const PasswordCheck &validPassWord,
            GlobalContext &ctx)
{
    const QString path = ConnectionList::FilePath(ctx.programpath);
    bool listed = false;
    QStringList stopped;
    {
        ConnectionListLock lock(ctx.programpath);
        if (!lock.locked())
            throw SignOnFailure("the connection list cannot be locked");
        listed = QFileInfo::exists(path);
        if (listed) {
            if (!list.Load(path, ctx))
                throw SignOnFailure("the connection list cannot be read");
            stopped = dropStopped(list, QString(), ctx);
        } else {
            list.Clear();
        }
        // Before a name is taken here, every hold belongs to a running program: a row
        // signed on without one (also under the name about to be taken) is left over.
        signOffStoppedRows(QString(), ctx);
        ctx.zqnusers = list.count();
        ctx.zqusername = takeFreeName(list, hold, ctx);
        list.Add(ctx.zqusername);
        ctx.zqnusers += 1;
        if (!list.Save(path)) {
            hold.Release();
            throw SignOnFailure("the connection list cannot be written");
        }
    }
    deleteConnectionInis(stopped, ctx);
    Reservation reservation(ctx.zqusername, hold, ctx);
    if (validPassWord(ctx.zqusername) == -1) {
        reservation.undo();
        list.Remove(ctx.zqusername);
        ctx.zqnusers -= 1;
        messages().beep(Beep::Error);
        messages().message({MessageKind::Plain, SignOnText::RefusedCaption,
                            listed ? SignOnText::RefusedListed : SignOnText::RefusedFirst,
                            Buttons::Ok});
        return false;
    }
    reservation.commit();
    Global::WriteConnectionIni(Global::ConnectionIniPath(ctx), ctx);
    return true;
}

bool PruneConnections(ConnectionList &list, GlobalContext &ctx, QStringList *removed)
{
    const QString path = ConnectionList::FilePath(ctx.programpath);
    QStringList stopped;
    {
        ConnectionListLock lock(ctx.programpath, PruneLockWaitMs);
        if (!QFileInfo::exists(path) || !list.Load(path, ctx))
            return false;
        // Without the lock another workstation is writing the list: only read it now.
        if (lock.locked()) {
            stopped = dropStopped(list, ctx.zqusername, ctx);
            if (!stopped.isEmpty()) {
                if (list.count() > 0)
                    list.Save(path);
                else
                    DeleteFileBounded(path);
            }
        }
    }
    ctx.zqnusers = list.count();
    deleteConnectionInis(stopped, ctx);
    if (!stopped.isEmpty())
        signOffStoppedRows(ctx.zqusername, ctx);
    if (removed)
        *removed = stopped;
    return true;
}

bool SignOffAllowed(ConnectionList &list, GlobalContext &ctx)
{
    PruneConnections(list, ctx);
    if (ctx.zqnusers > 1 && ctx.zqHost) {
        messages().beep(Beep::Warning);
        const Answer answer = messages().message(
            {MessageKind::Warning, QString(), SignOnText::HostCloseQuestion, Buttons::YesNo});
        if (answer != Answer::Yes) {
            messages().beep(Beep::Warning);
            messages().message(
                {MessageKind::Warning, QString(), SignOnText::HostKeepsRunning, Buttons::Ok});
            return false;
        }
    }
    return true;
}

void SignOff(ConnectionList &list, ConnectionHold &hold, GlobalContext &ctx)
{
    struct LetGo {
        ConnectionHold &hold;
        ~LetGo() { hold.Release(); }
    } letGo{hold};
    // The row and the connection INI are this run's own: they are signed off even when
    // someone has removed the list meanwhile, so no stale sign-on keeps the user out.
    StampSignOff(ctx.zqusername, ctx);
    DeleteFileBounded(Global::ConnectionIniPath(ctx));
    // Without the lock (a stuck workstation) the list is still brought up to date: this
    // program is closing and must not hang.
    ConnectionListLock lock(ctx.programpath, SignOffLockWaitMs);
    const QString path = ConnectionList::FilePath(ctx.programpath);
    if (!QFileInfo::exists(path))
        return;
    if (!list.Load(path, ctx))
        return;
    list.Remove(ctx.zqusername);
    ctx.zqnusers = list.count();
    if (list.count() > 0)
        list.Save(path);
    else
        DeleteFileBounded(path);
}

} // namespace core
