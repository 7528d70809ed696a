/*
 * Turns an errno value into a Chinese phrase by a linear search of a fixed table. Several numbers
 * share one phrase, such as EACCES and EPERM, or EMFILE and ENFILE.
 */
#include "SystemErrorText.h"

#include <algorithm>
#include <cerrno>
#include <iterator>

namespace granwise {

using namespace Qt::StringLiterals;

namespace {

struct SystemErrorWords {
    int error;
    const char16_t *text;
};

constexpr SystemErrorWords kSystemErrorWords[] = {
    {ENOENT, u"文件或文件夹不存在"},   {EACCES, u"没有权限"},
    {EPERM, u"没有权限"},             {ENOSPC, u"磁盘空间不足"},
    {EDQUOT, u"超出磁盘配额"},         {EROFS, u"磁盘只能读不能写"},
    {EIO, u"磁盘读写出错"},           {EISDIR, u"这是一个文件夹"},
    {ENOTDIR, u"路径中有一项不是文件夹"}, {ENAMETOOLONG, u"文件名太长"},
    {EEXIST, u"文件已存在"},           {EMFILE, u"打开的文件太多"},
    {ENFILE, u"打开的文件太多"},       {ENOMEM, u"内存不足"},
    {EBUSY, u"文件正被占用"},          {ETXTBSY, u"文件正被占用"},
    {EXDEV, u"不能跨磁盘移动文件"},    {EFBIG, u"文件太大"},
    {EINVAL, u"参数无效"},
};

} // namespace

QString systemErrorText(int error)
{
    const auto found = std::find_if(std::begin(kSystemErrorWords), std::end(kSystemErrorWords),
                                    [error](const SystemErrorWords &w) { return w.error == error; });
    // Any number missing from the table is still shown, as a generic phrase that carries the
    // number itself.
    return found != std::end(kSystemErrorWords) ? QString::fromUtf16(found->text) : u"系统错误 %1"_s.arg(error);
}

} // namespace granwise
