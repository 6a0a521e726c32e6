#!/usr/bin/python3
"""The files of the real kivro-export read back by independent readers: the
MIDI file through mido (Debian's python3-mido), the SVG picture as XML, and
the event list as text. Argument: the kivro-export program."""
import os
import subprocess
import sys
import tempfile
import unittest
import xml.etree.ElementTree as ET

import mido

PROGRAM = os.path.abspath(sys.argv.pop(1))

# A telop in Shift-JIS with a colour prefix, notes with a dot and a triplet,
# a rest, a note above octave 8 (silent), a second telop and a tempo change.
SCORE = (';"$52'.encode() + 'うた'.encode('cp932') + b'\r\n'
         b'T150 L8 C D4. E8~ R8 O8 > C O4 A\r\n'
         b';"second\r\n'
         b'T90 C\r\n')
Q = 20160
# (start tick, end tick, MIDI note) of the notes that sound.
# C8, D4. (a quarter and a half), E8~ (a third), then R8 and the silent note
# as time, A8, and C8 at the new tempo.
NOTES = [(0, 10080, 72), (10080, 40320, 74), (40320, 47040, 76),
         (67200, 77280, 69), (77280, 87360, 60)]
# (start ms, ms, our note) of the same notes.
TIMED = [(0, 200, 49), (200, 600, 51), (800, 133, 53), (1333, 200, 46), (1533, 333, 37)]


def export(folder, *arguments):
    return subprocess.run([PROGRAM, 'song.mml', *arguments], cwd=folder,
                          capture_output=True, check=False)


class ExportedFiles(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.folder = tempfile.TemporaryDirectory()
        with open(os.path.join(cls.folder.name, 'song.mml'), 'wb') as score:
            score.write(SCORE)

    @classmethod
    def tearDownClass(cls):
        cls.folder.cleanup()

    def made(self, name, *arguments):
        done = export(self.folder.name, '-o', name, *arguments)
        self.assertEqual(done.returncode, 0, done.stderr)
        self.assertEqual(done.stderr, b'')
        return os.path.join(self.folder.name, name)

    def test_midi_through_mido(self):
        midi = mido.MidiFile(self.made('song.mid'))
        self.assertEqual(midi.type, 0)
        self.assertEqual(len(midi.tracks), 1)
        self.assertEqual(midi.ticks_per_beat, Q)
        tick = 0
        ons, offs, tempos, lyrics, programs = [], [], [], [], []
        for message in midi.tracks[0]:
            tick += message.time
            if message.type == 'note_on' and message.velocity > 0:
                ons.append((tick, message.note))
            elif message.type in ('note_off', 'note_on'):
                offs.append((tick, message.note))
            elif message.type == 'set_tempo':
                tempos.append((tick, message.tempo))
            elif message.type == 'lyrics':
                # mido hands meta texts over as Latin-1; the bytes are UTF-8.
                lyrics.append((tick, message.text.encode('latin-1').decode('utf-8')))
            elif message.type == 'program_change':
                programs.append(message.program)
        self.assertEqual(ons, [(start, note) for start, _, note in NOTES])
        self.assertEqual(offs, [(end, note) for _, end, note in NOTES])
        self.assertEqual(tempos, [(0, 400000), (NOTES[4][0], 666667)])
        self.assertEqual(lyrics, [(0, 'うた'), (NOTES[4][0], 'second')])
        self.assertEqual(programs, [80])
        self.assertEqual(tick, NOTES[4][1])
        # Our note 46, the A of octave 4, is MIDI 69 (A4 at 440 Hz).
        self.assertIn((NOTES[3][0], 69), ons)

    def test_svg_as_xml(self):
        root = ET.parse(self.made('song.svg')).getroot()
        svg = '{http://www.w3.org/2000/svg}'
        self.assertEqual(root.tag, svg + 'svg')
        pps = float(root.get('data-px-per-second'))
        left = float(root.get('data-left'))
        top = float(root.get('data-roll-top'))
        row = float(root.get('data-row-height'))
        top_note = int(root.get('data-top-note'))
        notes = [e for e in root.iter(svg + 'rect') if e.get('class') == 'note']
        self.assertEqual(len(notes), len(TIMED))
        for element, (start, ms, note) in zip(notes, TIMED):
            self.assertAlmostEqual(float(element.get('x')), left + start * pps / 1000, delta=0.01)
            self.assertAlmostEqual(float(element.get('y')), top + (top_note - note) * row, delta=0.01)
            # A bar ends up to a pixel before its time is over.
            self.assertLess(float(element.get('width')), ms * pps / 1000)
            self.assertGreater(float(element.get('width')), ms * pps / 1000 - 1.01)
        # Higher notes stand higher: the D above the A.
        self.assertLess(float(notes[1].get('y')), float(notes[3].get('y')))

        def texts(kind):
            return [e for e in root.iter(svg + 'text') if e.get('class') == kind]
        labels = texts('octave-label')
        # The octaves of the notes that sound, C4 to B5; the silent note above
        # octave 8 widens nothing.
        self.assertEqual(top_note, 60)
        self.assertEqual([e.text for e in labels], ['C4', 'C5'])
        ys = [float(e.get('y')) for e in labels]
        self.assertEqual(ys, sorted(ys, reverse=True))
        telops = texts('telop')
        self.assertEqual([e.text for e in telops], ['うた', 'second'])
        self.assertAlmostEqual(float(telops[1].get('x')), left + 1533 * pps / 1000 + 2, delta=0.01)
        self.assertEqual([e.text for e in texts('tempo')], ['T150', 'T90'])

    def svg_of(self, score):
        with open(os.path.join(self.folder.name, 'roll.mml'), 'wb') as f:
            f.write(score)
        done = subprocess.run([PROGRAM, 'roll.mml', '-o', 'roll.svg'], cwd=self.folder.name,
                              capture_output=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        return ET.parse(os.path.join(self.folder.name, 'roll.svg')).getroot()

    def test_svg_spans_the_whole_octaves_the_notes_use(self):
        svg = '{http://www.w3.org/2000/svg}'
        for score, octaves in [(b'O4 CDEFGAB\r\n', '4-4'), (b'O4 B > C\r\n', '4-5'),
                               (b'O1 C O8 B\r\n', '1-8'), (b'R4\r\n', '4-4')]:
            root = self.svg_of(score)
            self.assertEqual(root.get('data-octaves'), octaves, score)
            low, high = (int(n) for n in octaves.split('-'))
            labels = [e.text for e in root.iter(svg + 'text') if e.get('class') == 'octave-label']
            self.assertEqual(labels, ['C%d' % n for n in range(low, high + 1)], score)
            top, row = float(root.get('data-roll-top')), float(root.get('data-row-height'))
            bottom = top + (high - low + 1) * 12 * row
            for note in (e for e in root.iter(svg + 'rect') if e.get('class') == 'note'):
                self.assertGreaterEqual(float(note.get('y')), top, score)
                self.assertLessEqual(float(note.get('y')) + row, bottom, score)
            # The picture ends a little below the roll, not below C1.
            self.assertLess(float(root.get('height')), bottom + 80, score)

    def test_svg_repeated_notes_are_bars_that_do_not_touch(self):
        svg = '{http://www.w3.org/2000/svg}'
        for score in (b'L8 C C\r\n', b'T240 L64 C C\r\n', b'T30 L1 C C\r\n'):
            root = self.svg_of(score)
            bars = [e for e in root.iter(svg + 'rect') if e.get('class') == 'note']
            self.assertEqual(len(bars), 2, score)
            first_end = float(bars[0].get('x')) + float(bars[0].get('width'))
            self.assertLess(first_end, float(bars[1].get('x')), score)
            self.assertEqual(bars[0].get('y'), bars[1].get('y'))

    def test_svg_draws_reverse_and_underline_telops(self):
        svg = '{http://www.w3.org/2000/svg}'
        root = self.svg_of(b';"$72rev\r\nC\r\n;"$54under\r\nC\r\n;"plain\r\nC\r\n')
        texts = {e.text: e for e in root.iter(svg + 'text') if e.get('class') == 'telop'}
        boxes = [e for e in root.iter(svg + 'rect') if e.get('class') == 'telop-reverse']
        lines = [e for e in root.iter(svg + 'line') if e.get('class') == 'telop-underline']
        self.assertEqual([b.get('data-ms') for b in boxes], [texts['rev'].get('data-ms')])
        self.assertEqual([n.get('data-ms') for n in lines], [texts['under'].get('data-ms')])
        # Reverse: the text in the ground's colour on a box of the telop's colour.
        ground = next(e for e in root.iter(svg + 'rect') if e.get('width') == '100%').get('fill')
        self.assertEqual(texts['rev'].get('fill'), ground)
        self.assertNotEqual(boxes[0].get('fill'), ground)
        self.assertEqual(lines[0].get('stroke'), texts['under'].get('fill'))
        self.assertNotEqual(texts['plain'].get('fill'), ground)

    def test_svg_names_japanese_fonts_before_the_generic_family(self):
        fonts = [f.strip().strip("'") for f in self.svg_of(b'C\r\n').get('font-family').split(',')]
        self.assertEqual(fonts[-1], 'sans-serif')
        self.assertIn('Noto Sans CJK JP', fonts[:-1])
        self.assertIn('IPAexGothic', fonts[:-1])

    def test_utf8_score_with_lf_line_ends_is_the_same_score(self):
        # The host's rules: a UTF-8 score is read as CP932, a lone LF ends a line.
        utf8 = SCORE.replace('うた'.encode('cp932'), 'うた'.encode()).replace(b'\r\n', b'\n')
        with open(os.path.join(self.folder.name, 'utf8 song.mml'), 'wb') as score:
            score.write(utf8)
        lists = [subprocess.run([PROGRAM, name, '--events', '-o', '-'], cwd=self.folder.name,
                                capture_output=True, check=True).stdout
                 for name in ('song.mml', 'utf8 song.mml')]
        self.assertEqual(lists[0], lists[1])

    def test_svg_of_a_score_whose_name_is_no_utf8(self):
        with open(os.path.join(self.folder.name.encode(), b'k\xff.mml'), 'wb') as score:
            score.write(SCORE)
        done = subprocess.run([PROGRAM.encode(), b'k\xff.mml', b'-o', b'k.svg'], cwd=self.folder.name,
                              capture_output=True, check=False)
        self.assertEqual(done.returncode, 0, done.stderr)
        root = ET.parse(os.path.join(self.folder.name, 'k.svg')).getroot()
        self.assertEqual(root.find('{http://www.w3.org/2000/svg}title').text, 'k\ufffd.mml')

    def test_event_list_on_standard_output(self):
        done = export(self.folder.name, '--events', '-o', '-')
        self.assertEqual(done.returncode, 0, done.stderr)
        lines = done.stdout.decode('utf-8').splitlines()
        self.assertTrue(lines[0].startswith('# ms event'))
        self.assertEqual(lines[1:], [
            '0 tempo 150', '0 telop うた', '0 note 49 C5 523 8 200', '200 note 51 D5 587 4. 600',
            '800 note 53 E5 659 8~ 133', '933 rest 8 200', '1133 silent 97 8 200',
            '1333 note 46 A4 440 8 200', '1533 tempo 90', '1533 telop second',
            '1533 note 37 C4 262 8 333', '1866 end'])


if __name__ == '__main__':
    unittest.main(verbosity=2)
