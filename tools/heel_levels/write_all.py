#!/usr/bin/env python3
"""Writes every runner level scene: runs each heelNN.py beside this file."""
import glob
import os
import runpy
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)
for path in sorted(glob.glob(os.path.join(HERE, 'heel[0-9]*.py'))):
    runpy.run_path(path, run_name='__main__')
    print('written', os.path.basename(path)[:-3])
