#pragma once
// Text cleaning: accent-free text for searches and registers, and text the
// electronic invoice accepts.

#include <QtCore/QString>
#include <QtCore/QStringView>

namespace zol {

// Accented letters lose their accent ("SÃO JOSÉ" → "SAO JOSE") and the
// signs < > ! @ # $ % ¨ & * ( ) _ + = { } [ ] ? ; : , | " ~ ^ ´ ` æ Æ ø £ Ø
// ƒ ª º ¿ ® ½ ¼ ß µ þ ý Ý are deleted.
QString removeAccents(QStringView text);

// Accented letters lose their accent, "&" becomes "E", and the signs
// < > - , ~ ^ % ` ' " . / : become blanks.
QString sanitizeInvoiceText(QStringView text);

} // namespace zol
