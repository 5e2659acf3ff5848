-- KORVA_MAT: the commitments listed for a family's group, read by the distribution-line window
-- when the group names no commitment of its own. Loaded after korva_ven_zz_compra_direta_itens_custo.sql.
CREATE TABLE KORVA_MAT.GRUPO_OBJETO_EMPENHO (
  CODIGO_FAMILIA  NUMBER(6) NOT NULL,
  CODIGO_GRUPO    NUMBER(6) NOT NULL,
  CODIGO_EMPENHO  NUMBER(10) NOT NULL,
  CONSTRAINT PK_GRUPO_OBJETO_EMPENHO PRIMARY KEY (CODIGO_FAMILIA, CODIGO_GRUPO, CODIGO_EMPENHO)
);
