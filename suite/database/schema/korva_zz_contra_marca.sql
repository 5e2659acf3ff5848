-- The product's net weight per box: a counter-mark's boxes of a weight item and its weight
-- of a unit item are figured with it.
ALTER TABLE KORVA_VEN.PRODUTO ADD (PESO_LIQUIDO NUMBER(12,3));
