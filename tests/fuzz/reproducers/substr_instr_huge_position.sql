SELECT SUBSTR('abc', 1e19), INSTR('abc', 'b', 1, 1e19) FROM DUAL
