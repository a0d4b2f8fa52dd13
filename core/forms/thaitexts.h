#pragma once

#include <QTranslator>

namespace core {

// Thai for the texts Qt's own dialogs and controls bring (the standard buttons of message
// boxes and button boxes, the edit pop-up menu, the file dialog and the print preview): the
// program works in Thai and Qt ships no Thai translation. Installed by installFormServices.
class ThaiStandardTexts : public QTranslator {
public:
    using QTranslator::QTranslator;
    QString translate(const char *context, const char *sourceText,
                      const char *disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }

    // The Thai of one of Qt's English texts (mnemonic marks ignored); empty when unknown.
    static QString thai(const QString &english);
};

} // namespace core
