#!/usr/bin/env python3
"""Writes the surf art and every surf level scene: art.py, then each surfNN.py beside this file."""
import glob
import os
import runpy
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
runpy.run_path(os.path.join(HERE, 'art.py'), run_name='__main__')
for path in sorted(glob.glob(os.path.join(HERE, 'surf[0-9a-z]*.py'))):
    runpy.run_path(path, run_name='__main__')
    print('written', os.path.basename(path)[:-3])
