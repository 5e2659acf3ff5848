// Placeholder so the library target exists while its sources land.
