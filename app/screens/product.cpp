/*
 * Decodes the build setting's product name from UTF-8 on each read.
 */
#include "product.h"

#include "build_settings.h"

namespace zov {

QString Product::name() const { return QString::fromUtf8(kProductName); }

}  // namespace zov
