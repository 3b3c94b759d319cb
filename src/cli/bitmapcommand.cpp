// SPDX-License-Identifier: GPL-3.0-or-later
// orvedit-cli bitmap: a picture into a bitmap slot, or a slot's bitmap as a PNG.
#include "clicommand.h"
#include "orvcli.h"

#include <QCommandLineParser>

using namespace Qt::StringLiterals;

namespace {

class BitmapCommand final : public CliCommand
{
public:
    BitmapCommand() : CliCommand(u"bitmap"_s, true)
    {
        addOption(m_slot);
        addOption(m_import);
        addOption(m_export);
        addOption(m_stretch);
        addOption(m_dither);
        addOption(m_background);
        addOption(OutputOption());
    }

    int Run(OrvCli &cli, const CliArguments &a) const override
    {
        const QCommandLineParser &p = a.Parser;
        // --slot is the only option this command checks itself; without it a.Usage reports the
        // usage error (exit code 2) and OrvCli is never called.
        if (!p.isSet(m_slot))
            return a.Usage(OrvCli::tr("bitmap braucht --slot"));
        OrvCli::BitmapOptions options;
        options.Slot = p.value(m_slot);
        options.Import = p.value(m_import);
        options.Export = p.value(m_export);
        // --stretch is a flag: whether it is given sets the value, and it takes no argument.
        options.Stretch = p.isSet(m_stretch);
        // QCommandLineParser::value returns an empty string for an option that was not given and
        // has no default, so an unset --dither, --background, --import or --export reaches
        // OrvCli::Bitmap as empty.
        options.Dither = p.value(m_dither);
        options.Background = p.value(m_background);
        // OutputOption() builds a new option object each call; the parser looks it up by its names
        // (o, output), so this copy finds the value of the one registered in the constructor.
        options.Output = p.value(OutputOption());
        return cli.Bitmap(a.File, options);
    }

private:
    const QCommandLineOption m_slot{u"slot"_s,
                                    OrvCli::tr("Bitmap-Platz: arrow-up, arrow-down, logo, floor:ZEILE, state:N."),
                                    OrvCli::tr("platz")};
    const QCommandLineOption m_import{u"import"_s, OrvCli::tr("Bild, das in den Bitmap-Platz übernommen wird."),
                                      OrvCli::tr("bild")};
    const QCommandLineOption m_export{u"export"_s, OrvCli::tr("Schreibt das Bitmap des Platzes als 1-Bit-PNG."),
                                      u"png"_s};
    const QCommandLineOption m_stretch{u"stretch"_s, OrvCli::tr("Streckt das Bild auf die Größe des Bitmap-Platzes.")};
    const QCommandLineOption m_dither{
        u"dither"_s,
        OrvCli::tr("Umwandlung in Schwarz-Weiß: nearest, floydsteinberg, stucki, sierra, jajuni, stevearche "
                   "oder burkes."),
        u"name"_s};
    const QCommandLineOption m_background{
        u"background"_s,
        OrvCli::tr("Was durchsichtige Pixel eines importierten Bildes werden: dark (dunkel, Vorgabe) oder lit "
                   "(leuchtend)."),
        u"dark|lit"_s};
};

} // namespace

std::unique_ptr<CliCommand> MakeBitmapCommand()
{
    return std::make_unique<BitmapCommand>();
}
