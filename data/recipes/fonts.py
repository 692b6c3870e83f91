"""The game's bitmap fonts, made by font_gen from the DejaVu faces.

Outlined fonts are white with a dark rim and read on any picture (button
captions, titles over scenery); plain fonts are white too and take their
colour from the text object ("color" attribute), dark ink on parchment."""

from kit import font

# Captions of every button.
font("data/fonts/button.xml", "DejaVuSerif-Bold.ttf", 24, outline=2)
# Screen titles over pictures.
font("data/fonts/title.xml", "DejaVuSerif-Bold.ttf", 40, outline=3, image_width=1024)
# Short white labels over pictures ("Loading...", the welcome line).
font("data/fonts/label.xml", "DejaVuSans-Bold.ttf", 20, outline=2)
# Dialog titles in ink on parchment.
font("data/fonts/heading.xml", "DejaVuSerif-Bold.ttf", 28, image_width=1024)
# Body text in ink on parchment: questions, credits, diary pages.
font("data/fonts/text.xml", "DejaVuSerif.ttf", 20, leading=4)
# The story slides' captions over the scenes.
font("data/fonts/story.xml", "DejaVuSerif-Italic.ttf", 24, outline=2, leading=4, image_width=1024)
# Tooltips and small print.
font("data/fonts/small.xml", "DejaVuSans.ttf", 16, leading=2)
# The counters of found pieces over the inventory's cells.
font("data/fonts/counter.xml", "DejaVuSans-Bold.ttf", 16, outline=2)
