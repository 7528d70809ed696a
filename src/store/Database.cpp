/*
 * Wraps SQLite for the store. Connection opens a file, first checking that it exists unless it is
 * being created, sets a busy timeout and extended result codes, and runs SQL through Statement.
 * Statement prepares one statement, binds values, steps rows with next() and reads the current
 * row's columns in several shapes. Transaction holds a "begin immediate" until commit() and rolls
 * it back if it is destroyed open. Each failure throws Error, worded by errorText, which adds
 * SQLite's message and the statement only for statement faults.
 */
#include "Database.h"

#include "NumberFormat.h"
#include "SqliteErrorText.h"

#include <QFile>
#include <QFileInfo>
#include <QUrl>
#include <mutex>
#include <sqlite3.h>

namespace granwise {

using namespace Qt::StringLiterals;

namespace {

// How long a statement waits for a lock somebody else holds.
constexpr int kBusyTimeoutMs = 5000;

// The UTF-8 of a text exactly as QString::toUtf8() writes it (an unpaired surrogate as '?'),
// into a buffer whose room is used again.
void writeUtf8(QByteArray &out, QStringView text)
{
    // The worst case is three bytes per UTF-16 unit: a unit from 0x800 up takes three, and a
    // surrogate pair takes four bytes for its two units.
    out.resize(3 * text.size()); // no UTF-16 unit takes more than three bytes
    char *o = out.data();
    const char16_t *p = text.utf16();
    const char16_t *end = p + text.size();
    while (p < end) {
        const char16_t c = *p++;
        if (c < 0x80) {
            *o++ = char(c);
        } else if (c < 0x800) {
            *o++ = char(0xC0 | (c >> 6));
            *o++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && p < end && QChar::isLowSurrogate(*p)) {
            // The pair consumes both units here, so "😀" (two units, six bytes of room) writes
            // four.
            const char32_t u = QChar::surrogateToUcs4(c, *p++);
            *o++ = char(0xF0 | (u >> 18));
            *o++ = char(0x80 | ((u >> 12) & 0x3F));
            *o++ = char(0x80 | ((u >> 6) & 0x3F));
            *o++ = char(0x80 | (u & 0x3F));
        } else if (QChar::isSurrogate(c)) {
            *o++ = '?';
        } else {
            *o++ = char(0xE0 | (c >> 12));
            *o++ = char(0x80 | ((c >> 6) & 0x3F));
            *o++ = char(0x80 | (c & 0x3F));
        }
    }
    // Cuts the buffer to the bytes actually written; for "a€" that is 1 + 3 = 4 of the 6 reserved.
    out.truncate(o - out.constData());
}

// What went wrong, from the connection's last error (`code`, or SQLITE_NOMEM without a
// connection). A refused statement is reported with SQLite's own text and, when given, the
// statement; a fault of the machine or the file in words alone.
QString errorText(sqlite3 *db, int code, const QString &statement = {})
{
    const QString words = sqliteErrorWords(code);
    if (!db || !sqliteStatementFault(code))
        return words;
    const QString detail = u"%1（%2）"_s.arg(words, QString::fromUtf8(sqlite3_errmsg(db)));
    return statement.isEmpty() ? detail : detail + u'\n' + statement;
}

int lastErrorCode(sqlite3 *db)
{
    // A missing handle is reported as out of memory, the case in which SQLite could not allocate a
    // connection at all.
    return db ? sqlite3_extended_errcode(db) : SQLITE_NOMEM;
}

// SQLite counts the memory it takes, under a mutex of the whole process, unless told before
// it starts; nothing here asks it how much it took.
void configureSqliteOnce()
{
    // sqlite3_config only works before SQLite initializes, so every Connection shares this one
    // attempt; if it is refused, initialization is left to sqlite3_open_v2, which does it itself.
    static std::once_flag once;
    std::call_once(once, [] {
        if (sqlite3_config(SQLITE_CONFIG_MEMSTATUS, 0) == SQLITE_OK)
            sqlite3_initialize();
    });
}
} // namespace

Connection::Connection(const QString &path, Mode mode) : m_path(path)
{
    configureSqliteOnce();
    // Checked before opening so that a directory and a missing file each get their own message; in
    // CreateFile mode a missing file is made by SQLite.
    if (mode != Mode::CreateFile) {
        const QFileInfo file(path);
        if (file.exists() && !file.isFile())
            throw Error(u"数据库文件不是普通文件：%1"_s.arg(path));
        if (!file.isFile())
            throw Error(u"数据库文件不存在：%1"_s.arg(path));
    }
    // A connection belongs to one operation on one thread, so it needs no mutex of its own. URI
    // names are understood (attachReadOnly uses them); a plain name that happens to begin with
    // "file:" is kept a plain name.
    const int flags = (mode == Mode::ReadOnly ? SQLITE_OPEN_READONLY : SQLITE_OPEN_READWRITE) | SQLITE_OPEN_NOMUTEX |
                      SQLITE_OPEN_URI | (mode == Mode::CreateFile ? SQLITE_OPEN_CREATE : 0);
    // With SQLITE_OPEN_URI set, "file:data.db" would be read as a URI; "./file:data.db" no longer
    // begins with "file:" and stays a plain name.
    const QString name = path.startsWith(u"file:"_s) ? u"./"_s + path : path;
    const int rc = sqlite3_open_v2(QFile::encodeName(name).constData(), &m_db, flags, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite can hand back a handle even when opening fails; its extended code is preferred,
        // and it is closed here because no destructor runs for a throwing constructor.
        const QString reason = errorText(m_db, m_db ? sqlite3_extended_errcode(m_db) : rc);
        sqlite3_close(m_db);
        m_db = nullptr;
        throw Error(u"数据库文件打不开：%1（%2）"_s.arg(path, reason));
    }
    sqlite3_busy_timeout(m_db, kBusyTimeoutMs);
    // Extended codes reach errorText and the code checks elsewhere, which compare (rc & 0xff)
    // wherever only the primary code matters.
    sqlite3_extended_result_codes(m_db, 1);
}

Connection::~Connection()
{
    // sqlite3_close_v2 defers the real close until every remaining statement is finalized; a null
    // handle does nothing.
    sqlite3_close_v2(m_db);
}

void Connection::fail(const QString &what) const
{
    throw Error(u"数据库错误："_s + errorText(m_db, lastErrorCode(m_db), what));
}

Statement Connection::prepare(const QString &sql)
{
    return Statement(*this, sql);
}

int Connection::execute(const QString &sql, const QVariantList &values)
{
    Statement st(*this, sql);
    st.bindAll(values);
    st.run();
    // Counts the rows changed by the most recent INSERT, UPDATE or DELETE on this connection, so a
    // statement of another kind returns the earlier count.
    return sqlite3_changes(m_db);
}

void Connection::executeScript(const QString &sql)
{
    char *message = nullptr;
    // Runs each statement of the script in turn and stops at the first that fails; the ones before
    // it stay done.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        sqlite3_free(message); // the connection's own last error says the same
        throw Error(u"数据库错误："_s + errorText(m_db, lastErrorCode(m_db)));
    }
}

QVariant Connection::scalar(const QString &sql, const QVariantList &values)
{
    Statement st(*this, sql);
    st.bindAll(values);
    // Reads only the first column of the first row; no row gives an invalid QVariant.
    return st.next() ? st.value(0) : QVariant();
}

void Connection::attachReadOnly(const QString &path, const QString &schema)
{
    // The absolute path is percent-encoded, keeping "/", so a "?" or "#" in it cannot end the file
    // part; "/data/a b.db" becomes "file:/data/a%20b.db?mode=ro".
    const QByteArray uri =
        "file:" + QUrl::toPercentEncoding(QFileInfo(path).absoluteFilePath(), "/") + "?mode=ro";
    // The schema name is joined into the SQL text as it stands, not bound.
    execute(u"attach database ? as "_s + schema, {QString::fromUtf8(uri)});
}

bool Connection::tableExists(const QString &table)
{
    // sqlite_master is the main schema's catalogue, so tables of attached databases are not found
    // here.
    return scalar(u"select count(*) from sqlite_master where type = 'table' and name = ?"_s, {table}).toInt() > 0;
}

QStringList Connection::columnNames(const QString &table)
{
    QStringList names;
    // An unknown table yields no rows and thus an empty list.
    Statement st(*this, u"select name from pragma_table_info(?)"_s);
    st.bind(1, table);
    while (st.next())
        names << st.text(0);
    return names;
}

qint64 Connection::lastInsertRowId() const
{
    return sqlite3_last_insert_rowid(m_db);
}

Statement::Statement(Connection &connection, const QString &sql) : m_connection(&connection)
{
    const QByteArray utf8 = sql.toUtf8();
    // Passing the byte length spares SQLite a scan for the terminator; on failure fail() throws
    // with the SQL, and m_stmt stays null.
    if (sqlite3_prepare_v2(connection.handle(), utf8.constData(), int(utf8.size()), &m_stmt, nullptr) != SQLITE_OK)
        connection.fail(sql);
}

Statement::~Statement()
{
    sqlite3_finalize(m_stmt);
}

Statement::Statement(Statement &&other) noexcept
    : m_connection(other.m_connection), m_stmt(other.m_stmt), m_columns(std::move(other.m_columns)),
      m_texts(std::move(other.m_texts))
{
    // The moved-from statement keeps its connection pointer but no statement, so its destructor
    // finalizes nothing.
    other.m_stmt = nullptr;
}

Statement &Statement::bind(int position, const QVariant &value)
{
    int rc = SQLITE_OK;
    // An invalid or null QVariant binds SQL NULL.
    if (!value.isValid() || value.isNull()) {
        rc = sqlite3_bind_null(m_stmt, position);
    } else {
        switch (value.typeId()) {
        case QMetaType::Double:
        case QMetaType::Float:
            rc = sqlite3_bind_double(m_stmt, position, value.toDouble());
            break;
        case QMetaType::Int:
        case QMetaType::UInt:
        case QMetaType::LongLong:
        case QMetaType::ULongLong:
        case QMetaType::Long:
        // Bool binds as 0 or 1; every other type than these numbers goes through bindText,
        // converted to text by toString().
        case QMetaType::Bool:
            rc = sqlite3_bind_int64(m_stmt, position, value.toLongLong());
            break;
        default:
            bindText(position, value);
            return *this;
        }
    }
    if (rc != SQLITE_OK)
        m_connection->fail(u"bind %1"_s.arg(position));
    return *this;
}

void Statement::bindText(int position, const QVariant &value)
{
    // Checked here because the buffer is sized and written before SQLite sees the position:
    // position 0 would index m_texts at -1.
    if (position < 1 || position > sqlite3_bind_parameter_count(m_stmt))
        m_connection->fail(u"bind %1"_s.arg(position));
    // One buffer per parameter position, at index position - 1; binding position 3 first creates
    // three buffers.
    if (m_texts.size() < size_t(position))
        m_texts.resize(size_t(position));
    QByteArray &utf8 = m_texts[size_t(position - 1)];
    // A QString is encoded into the existing buffer's room; other types build a fresh array
    // through toString().toUtf8().
    if (value.typeId() == QMetaType::QString)
        writeUtf8(utf8, *static_cast<const QString *>(value.constData()));
    else
        utf8 = value.toString().toUtf8();
    // The buffer stays as it is until this parameter is bound again or the statement ends.
    if (sqlite3_bind_text(m_stmt, position, utf8.constData(), int(utf8.size()), SQLITE_STATIC) != SQLITE_OK)
        m_connection->fail(u"bind %1"_s.arg(position));
}

Statement &Statement::bind(const QString &name, const QVariant &value)
{
    // The name must carry its prefix as written in the SQL, such as ":id"; 0 means the statement
    // has no such parameter.
    const int position = sqlite3_bind_parameter_index(m_stmt, name.toUtf8().constData());
    if (position == 0)
        throw Error(u"数据库错误：语句没有参数 %1"_s.arg(name));
    return bind(position, value);
}

Statement &Statement::bindNull(int position)
{
    if (sqlite3_bind_null(m_stmt, position) != SQLITE_OK)
        m_connection->fail(u"bind %1"_s.arg(position));
    return *this;
}

Statement &Statement::bindDouble(int position, double value)
{
    if (sqlite3_bind_double(m_stmt, position, value) != SQLITE_OK)
        m_connection->fail(u"bind %1"_s.arg(position));
    return *this;
}

Statement &Statement::bindUtf8(int position, std::string_view text)
{
    // A null pointer would bind NULL: an empty text binds an empty text.
    const char *bytes = text.empty() ? "" : text.data();
    // SQLITE_STATIC means the caller's bytes are not copied and must outlive this binding.
    if (sqlite3_bind_text(m_stmt, position, bytes, int(text.size()), SQLITE_STATIC) != SQLITE_OK)
        m_connection->fail(u"bind %1"_s.arg(position));
    return *this;
}

Statement &Statement::bindAll(const QVariantList &values)
{
    // SQLite numbers parameters from 1; parameters beyond the list keep whatever they held.
    for (int i = 0; i < values.size(); ++i)
        bind(i + 1, values.at(i));
    return *this;
}

bool Statement::next()
{
    const int rc = sqlite3_step(m_stmt);
    if (rc == SQLITE_ROW)
        return true;
    if (rc == SQLITE_DONE)
        return false;
    // Any code other than a row or the end throws, with the statement's SQL as the detail; fail()
    // never returns.
    m_connection->fail(QString::fromUtf8(sqlite3_sql(m_stmt)));
}

void Statement::reset()
{
    sqlite3_reset(m_stmt);
    // Every parameter goes back to NULL; the text buffers in m_texts are kept for the next
    // binding.
    sqlite3_clear_bindings(m_stmt);
}

void Statement::run()
{
    // Steps to the end, discarding any rows.
    while (next()) {
    }
}

int Statement::columnCount() const
{
    return sqlite3_column_count(m_stmt);
}

QString Statement::columnName(int column) const
{
    return QString::fromUtf8(sqlite3_column_name(m_stmt, column));
}

int Statement::columnIndex(const QString &name) const
{
    if (m_columns.isEmpty()) {
        const int n = columnCount();
        // Filled once, from last to first, so the earlier of two equal names overwrites the later:
        // for columns "a", "b", "a", "a" maps to 0.
        for (int i = n - 1; i >= 0; --i) // the first of equal names wins
            m_columns.insert(columnName(i), i);
    }
    return m_columns.value(name, -1);
}

int Statement::requireColumn(const QString &name) const
{
    const int i = columnIndex(name);
    if (i < 0)
        throw Error(u"数据库错误：结果中没有列 %1"_s.arg(name));
    return i;
}

bool Statement::isNull(int column) const
{
    return sqlite3_column_type(m_stmt, column) == SQLITE_NULL;
}

Statement::ValueType Statement::type(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return ValueType::Null;
    case SQLITE_INTEGER:
        return ValueType::Integer;
    case SQLITE_FLOAT:
        return ValueType::Real;
    default:
        // BLOB columns fall here too and count as text.
        return ValueType::Text;
    }
}

QString Statement::text(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        return QString::number(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        // A real goes through formatNumber at 15 significant digits, so a stored 0.1 + 0.2 reads
        // as "0.3".
        return formatNumber(sqlite3_column_double(m_stmt, column));
    default: {
        // sqlite3_column_text is called before sqlite3_column_bytes so the count matches the
        // converted text; passing the count keeps embedded NUL bytes.
        const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
        return QString::fromUtf8(data, sqlite3_column_bytes(m_stmt, column));
    }
    }
}

QString Statement::text(const QString &name) const
{
    return text(requireColumn(name));
}

double Statement::number(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return 0;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        // Text is parsed as a number, " 12.5 " giving 12.5, and text that does not parse gives 0,
        // as NULL does.
        return parseNumber(text(column)).value_or(0);
    }
}

double Statement::number(const QString &name) const
{
    return number(requireColumn(name));
}

QVariant Statement::value(int column) const
{
    switch (sqlite3_column_type(m_stmt, column)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Kept as qint64 rather than double so integers beyond 2^53 stay exact.
        return QVariant::fromValue<qint64>(sqlite3_column_int64(m_stmt, column));
    case SQLITE_FLOAT:
        return sqlite3_column_double(m_stmt, column);
    default:
        return text(column);
    }
}

std::string_view Statement::utf8(int column) const
{
    const auto *data = reinterpret_cast<const char *>(sqlite3_column_text(m_stmt, column));
    // A NULL column has no text pointer and gives an empty view; a non-empty view points into the
    // statement's memory for the current row.
    if (!data)
        return {};
    return {data, static_cast<std::size_t>(sqlite3_column_bytes(m_stmt, column))};
}

void Statement::numbers(int firstColumn, std::span<double> out) const
{
    for (std::size_t i = 0; i < out.size(); ++i) {
        const int column = firstColumn + int(i);
        // Numbers and NULL come straight from the value; only text or blob cells fall back to
        // number(), which parses them.
        if (!storedNumber(column, out[i]))
            out[i] = number(column);
    }
}

Statement::Stored Statement::stored(int column) const
{
    // One call into the statement per cell: the value's own accessors take no lock.
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        return {};
    case SQLITE_INTEGER:
        // Integers come back as doubles here, so beyond 2^53 they lose exactness.
        return {ValueType::Integer, sqlite3_value_double(value), {}};
    case SQLITE_FLOAT:
        return {ValueType::Real, sqlite3_value_double(value), {}};
    default: {
        const auto *data = reinterpret_cast<const char *>(sqlite3_value_text(value));
        if (!data)
            return {ValueType::Text, 0, {}};
        return {ValueType::Text, 0, {data, static_cast<std::size_t>(sqlite3_value_bytes(value))}};
    }
    }
}

bool Statement::storedNumber(int column, double &number) const
{
    // One call into the statement per cell: the value's own accessors take no lock.
    sqlite3_value *value = sqlite3_column_value(m_stmt, column);
    switch (sqlite3_value_type(value)) {
    case SQLITE_NULL:
        number = 0;
        return true;
    case SQLITE_INTEGER:
    case SQLITE_FLOAT:
        number = sqlite3_value_double(value);
        return true;
    default:
        // Text or blob: false, leaving `number` untouched for the caller's own handling.
        return false;
    }
}

bool Statement::holdsText(int column, std::string_view text) const
{
    // The type is checked first, so an integer 5 does not match the text "5".
    return sqlite3_column_type(m_stmt, column) == SQLITE_TEXT && utf8(column) == text;
}

Transaction::Transaction(Connection &connection) : m_connection(connection)
{
    // "begin immediate" takes the write lock at once, waiting up to the busy timeout for another
    // writer.
    m_connection.executeScript(u"begin immediate"_s);
}

Transaction::Transaction(Connection &connection, NoWait) : m_connection(connection)
{
    sqlite3 *db = m_connection.handle();
    // With no timeout, "begin immediate" fails at once while another writer holds the lock; m_open
    // records whether it succeeded, and the usual timeout is restored either way.
    sqlite3_busy_timeout(db, 0);
    m_open = sqlite3_exec(db, "begin immediate", nullptr, nullptr, nullptr) == SQLITE_OK;
    sqlite3_busy_timeout(db, kBusyTimeoutMs);
}

Transaction::~Transaction()
{
    if (m_open) {
        char *ignored = nullptr;
        // The rollback's error is discarded, since a destructor must not throw.
        sqlite3_exec(m_connection.handle(), "rollback", nullptr, nullptr, &ignored);
        sqlite3_free(ignored);
    }
}

void Transaction::commit()
{
    // If commit throws, m_open stays set and the destructor rolls back.
    m_connection.executeScript(u"commit"_s);
    m_open = false;
}

} // namespace granwise
