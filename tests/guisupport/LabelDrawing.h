#pragma once

// Whether a label draws the characters it holds: its picture against that
// of a plain-text twin with the same text, font, palette and size. A label
// that reads "<B>" or "<SUB>" as markup draws nothing where the twin draws
// the characters.
#include <QImage>
#include <QLabel>

inline bool drawsItsCharacters(QLabel *label)
{
    QLabel twin;
    twin.setTextFormat(Qt::PlainText);
    twin.setText(label->text());
    twin.setFont(label->font());
    twin.setPalette(label->palette());
    twin.setAlignment(label->alignment());
    twin.setMargin(label->margin());
    twin.setIndent(label->indent());
    twin.resize(label->size());
    const auto picture = [](QLabel *l) {
        QImage image(l->size(), QImage::Format_ARGB32);
        image.fill(Qt::white);
        l->render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image;
    };
    return picture(label) == picture(&twin);
}
