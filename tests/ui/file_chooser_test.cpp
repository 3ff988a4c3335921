// File-dialog filters from the windows' "description|patterns" pairs.

#include "ui/file_chooser.h"

#include <gtest/gtest.h>

TEST(FileChooser, FiltersBecomeDialogFilters)
{
    using zol::ui::dialogFilter;
    EXPECT_EQ(dialogFilter(QStringLiteral("Arquivo XML (*.xml)|*.xml|All Files (*.*)|*.*")),
              QStringLiteral("Arquivo XML (*.xml);;All Files (*)"));   // "*.*" is every file, dotted or not
    EXPECT_EQ(dialogFilter(QStringLiteral("Imagens|*.jpg;*.jpeg")), QStringLiteral("Imagens (*.jpg *.jpeg)"));
}
