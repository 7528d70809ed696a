/*
 * Turns SQLite result codes into Chinese phrases and sorts each code into one of two kinds: a
 * fault of the statement, or a fault of the machine or the file. Both public functions use one
 * lookup in a fixed table. The lookup tries the exact code first and then its primary code. An
 * extended code with no entry of its own therefore takes its primary code's words and kind.
 */
#include "SqliteErrorText.h"

#include <algorithm>
#include <iterator>
#include <sqlite3.h>

namespace granwise {

using namespace Qt::StringLiterals;

namespace {

// One table entry. statementFault is what sqliteStatementFault() returns for the code, and text is
// the phrase shown.
struct SqliteErrorWords {
    int code; // an extended code is looked for first, then its primary one
    const char16_t *text;
    bool statementFault;
};

constexpr SqliteErrorWords kSqliteErrorWords[] = {
    {SQLITE_ERROR, u"语句有误", true},
    {SQLITE_INTERNAL, u"数据库内部出错", true},
    {SQLITE_PERM, u"没有权限", false},
    {SQLITE_ABORT, u"操作被中止", false},
    {SQLITE_BUSY, u"数据库正在被另一个程序使用，请等它完成后再试", false},
    {SQLITE_LOCKED, u"数据库正被另一项操作锁定，请等它完成后再试", false},
    {SQLITE_NOMEM, u"内存不足", false},
    {SQLITE_READONLY, u"数据库文件只能读，不能写", false},
    {SQLITE_READONLY_DBMOVED, u"数据库文件已被移走或删除", false},
    {SQLITE_INTERRUPT, u"操作被中断", false},
    {SQLITE_IOERR, u"磁盘读写出错", false},
    {SQLITE_IOERR_NOMEM, u"内存不足", false},
    {SQLITE_CORRUPT, u"数据库文件已损坏", false},
    {SQLITE_NOTFOUND, u"数据库内部出错", true},
    {SQLITE_FULL, u"数据库已满或磁盘空间不足", false},
    {SQLITE_CANTOPEN, u"无法打开或创建这个文件", false},
    {SQLITE_CANTOPEN_ISDIR, u"这是一个文件夹，不是数据库文件", false},
    {SQLITE_PROTOCOL, u"数据库文件加锁出错", false},
    {SQLITE_SCHEMA, u"数据库的结构在操作中被改变", true},
    {SQLITE_TOOBIG, u"数据太大，超出数据库能存的限度", false},
    {SQLITE_CONSTRAINT, u"数据不符合数据库的约束", true},
    {SQLITE_MISMATCH, u"数据类型不符", true},
    {SQLITE_MISUSE, u"程序使用数据库的方式有误", true},
    {SQLITE_NOLFS, u"系统不支持这么大的文件", false},
    {SQLITE_AUTH, u"没有授权", false},
    {SQLITE_RANGE, u"语句的参数编号超出范围", true},
    {SQLITE_NOTADB, u"这不是数据库文件，或文件已损坏", false},
};

// Returns the entry for the code itself, else the entry for its low byte, which under SQLite's
// scheme is the primary code. For example, SQLITE_IOERR_WRITE has no entry and finds SQLITE_IOERR,
// while SQLITE_CANTOPEN_ISDIR finds its own. Returns nullptr when neither is listed.
const SqliteErrorWords *wordsOf(int code)
{
    for (const int wanted : {code, code & 0xff}) {
        const auto found = std::find_if(std::begin(kSqliteErrorWords), std::end(kSqliteErrorWords),
                                        [wanted](const SqliteErrorWords &w) { return w.code == wanted; });
        if (found != std::end(kSqliteErrorWords))
            return found;
    }
    return nullptr;
}

} // namespace

QString sqliteErrorWords(int code)
{
    const SqliteErrorWords *words = wordsOf(code);
    // A code missing from the table still yields a phrase, which carries the number itself.
    return words ? QString::fromUtf16(words->text) : u"数据库出错（代码 %1）"_s.arg(code);
}

bool sqliteStatementFault(int code)
{
    const SqliteErrorWords *words = wordsOf(code);
    // A code missing from the table counts as a statement fault, so it is reported with SQLite's
    // own text and the statement rather than with the table's words alone.
    return !words || words->statementFault;
}

} // namespace granwise
