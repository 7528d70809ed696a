#include "SystemErrorText.h"

#include <cerrno>

namespace granwise {

using namespace Qt::StringLiterals;

QString systemErrorText(int error)
{
    switch (error) {
    case ENOENT:
        return u"文件或文件夹不存在"_s;
    case EACCES:
    case EPERM:
        return u"没有权限"_s;
    case ENOSPC:
        return u"磁盘空间不足"_s;
    case EDQUOT:
        return u"超出磁盘配额"_s;
    case EROFS:
        return u"磁盘只能读不能写"_s;
    case EIO:
        return u"磁盘读写出错"_s;
    case EISDIR:
        return u"这是一个文件夹"_s;
    case ENOTDIR:
        return u"路径中有一项不是文件夹"_s;
    case ENAMETOOLONG:
        return u"文件名太长"_s;
    case EEXIST:
        return u"文件已存在"_s;
    case EMFILE:
    case ENFILE:
        return u"打开的文件太多"_s;
    case ENOMEM:
        return u"内存不足"_s;
    case EBUSY:
    case ETXTBSY:
        return u"文件正被占用"_s;
    case EXDEV:
        return u"不能跨磁盘移动文件"_s;
    case EFBIG:
        return u"文件太大"_s;
    case EINVAL:
        return u"参数无效"_s;
    default:
        return u"系统错误 %1"_s.arg(error);
    }
}

} // namespace granwise
