/*
 * Checks that every relative link in the Markdown documents leads to a file that exists and, given
 * an anchor, to a heading of that file, and that the README gives the two commands.
 * DocLinks::broken names each failing link as "file:line: target (why)".
 */
#include "DocLinks.h"
#include "FakeSources.h"
#include "SourceFiles.h"
#include "support/TestPaths.h"

#include <gtest/gtest.h>

#include <ostream>

// Lets googletest print a QString in a failed EXPECT_EQ as its quoted text.
static void PrintTo(const QString &text, std::ostream *os)
{
    *os << '"' << text.toStdString() << '"';
}

TEST(DocLinks, TheDocumentsLinksLeadToTheirFilesAndHeadingsAndTheReadmeGivesTheTwoCommands)
{
    const QString root = TestPaths::sourceDir();
    const QStringList broken = DocLinks::broken(root);
    EXPECT_TRUE(broken.isEmpty()) << "Links that lead nowhere:\n" << broken.join(QLatin1Char('\n')).toStdString();
    // read gives nothing where the file cannot be read, and the ASSERT then stops the test before
    // the README is dereferenced.
    const std::optional<QByteArray> readme = SourceFiles::read(root + QStringLiteral("/README.md"));
    ASSERT_TRUE(readme);
    for (const char *command : {"./dev run", "./dev test"})
        EXPECT_TRUE(readme->contains(command)) << "The README does not give " << command;
}

TEST(DocLinks, LinksThatLeadToNoFileOrHeadingAreNamedWithTheirLine)
{
    FakeSources tree;
    // A link over two lines is named with the line its target stands on. A web link, a link inside
    // code and one to the document's own heading are passed over. ../outside.md lies outside the
    // root and counts as no file.
    tree.write("README.md", "# Top\n[guide](docs/guide.md), [here](#top), [web](https://example.org/x.md#y)\n"
                            "[gone](docs/gone.md) [no part](docs/guide.md#no-part) [up](../outside.md)\n"
                            "[over two\nlines](docs/guide.md#nowhere) `[code](nowhere.md)` [not a doc](dev#part)\n");
    // dev is no Markdown document, so its "# part" is no heading a link can reach.
    tree.write("dev", "# part\n");
    // GitHub's anchors: lower case, punctuation dropped, spaces to '-', repeats numbered.
    tree.write("docs/guide.md", "## `POLLIX_HOME`: Déjà vu, snake_case?  ##\n## Notes\n## Notes\n"
                                "```\n## Fenced\n[fenced](nowhere.md)\n```\n"
                                "[a](../README.md#top) [b](#pollix_home-déjà-vu-snake_case) [c](#notes-1)\n"
                                "[d](#fenced) [e](/docs/guide.md#notes) [f](odd%20name.md) [g](README.md)\n");
    // Reached from guide.md through f's %20, which stands for the blank.
    tree.write("docs/odd name.md", "text\n");

    // Only the Markdown files are documents, listed by their paths below the root in sorted order.
    EXPECT_EQ(DocLinks::documents(tree.dir()), (QStringList{"README.md", "docs/guide.md", "docs/odd name.md"}));
    // In guide.md, #fenced fails because a heading inside a fence is none, and README.md is looked
    // for beside guide.md, not at the root. Only /docs/guide.md, with its leading slash, is taken
    // from the root.
    EXPECT_EQ(DocLinks::broken(tree.dir()), (QStringList{
                                                 "README.md:3: docs/gone.md (no such file)",
                                                 "README.md:3: docs/guide.md#no-part (no such heading)",
                                                 "README.md:3: ../outside.md (no such file)",
                                                 "README.md:5: docs/guide.md#nowhere (no such heading)",
                                                 "README.md:5: dev#part (no such heading)",
                                                 "docs/guide.md:9: #fenced (no such heading)",
                                                 "docs/guide.md:9: README.md (no such file)",
                                             }));
}
